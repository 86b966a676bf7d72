#include "calc/load_calculation.h"

#include <cmath>
#include <cstdint>

#include "calc/guarded_arithmetic.h"

namespace kargomer {
namespace {

using guarded::Divide;
using guarded::Multiply;
using guarded::Square;
using guarded::Subtract;

// One tenth of the metal's density, t/m³.
constexpr double kStainlessMetalFactor = 0.85;
constexpr double kCarbonMetalFactor = 0.7885;

struct Wagon {
  double loadHeight;  // height of the loading cross-section, mm
  double capacity;    // load capacity, t
};
constexpr Wagon kHighSided{2200.0, 71.0};
constexpr Wagon kOrdinary{2080.0, 69.0};

constexpr double kSectionWidth = 2787.0;  // width of the loading cross-section, mm
constexpr double kPackingFactor = 0.79;   // share of the cross-section the pipes fill
constexpr double kPiApprox = 3.14;
constexpr double kTonneDivisor = 100000.0;  // mm² · m · (t/m³ / 10) -> t

constexpr std::int32_t kMinimumDiameter = 10;   // mm
constexpr std::int32_t kMaximumDiameter = 220;  // mm
constexpr std::int32_t kWagonLength = 12;       // m

// Runs one conversion step and tags its failure with the entry it read.
template <typename Step>
auto ForEntry(Entry entry, Step step) {
  try {
    return step();
  } catch (const ConversionFailure& failure) {
    throw ConversionFailure(failure.kind(), entry);
  }
}

// Compares exact sizes, unlike the rounded advisory checks: a pipe is
// impossible even when rounding hides it from the warning.
PipeShape ShapeOf(double diameter, double wall, double length) {
  if (!(diameter > 0.0 && wall > 0.0 && length > 0.0)) return PipeShape::SizeNotPositive;
  if (diameter < 2.0 * wall) return PipeShape::DiameterBelowTwoWalls;
  return PipeShape::Real;
}

}  // namespace

std::string_view WarningText(LoadWarning warning) {
  switch (warning) {
    case LoadWarning::DiameterBelowMinimum:
      return "диаметр меньше допустимого  расчетного";
    case LoadWarning::DiameterBelowTwoWalls:
      return "Диаметр меньше 2х стенок";
    case LoadWarning::LengthAboveWagon:
      return "Длина больше длины вагона";
    case LoadWarning::DiameterAboveMaximum:
      return "диаметр больше допустимого  расчетного";
  }
  return {};
}

LoadResult CalculateLoad(const LoadInput& input, const WarningSink& sink, const NumberFormat& format) {
  // Each text is read once, at the check that first needs it, so a bad
  // entry fails after exactly the warnings that precede its check.
  const double diameter = ForEntry(Entry::Diameter, [&] { return ToDouble(input.diameter, format); });
  const std::int32_t roundDiameter = ForEntry(Entry::Diameter, [&] { return ToInt32(diameter); });
  if (roundDiameter < kMinimumDiameter) sink(LoadWarning::DiameterBelowMinimum);

  const double wall = ForEntry(Entry::Wall, [&] { return ToDouble(input.wall, format); });
  const std::int32_t roundTwoWalls = ForEntry(Entry::Wall, [&] { return ToInt32(Multiply(wall, 2.0)); });
  if (roundDiameter < roundTwoWalls) sink(LoadWarning::DiameterBelowTwoWalls);

  const double length = ForEntry(Entry::Length, [&] { return ToDouble(input.length, format); });
  const std::int32_t roundLength = ForEntry(Entry::Length, [&] { return ToInt32(length); });
  if (roundLength > kWagonLength) sink(LoadWarning::LengthAboveWagon);

  if (roundDiameter > kMaximumDiameter) sink(LoadWarning::DiameterAboveMaximum);

  const double metalFactor = input.metal == kStainlessSteel ? kStainlessMetalFactor : kCarbonMetalFactor;
  const Wagon wagon = input.wagon == kHighSidedWagon ? kHighSided : kOrdinary;

  // Past the checks every value is a bounded 32-bit-sized number, so only a
  // zero or vanishingly small diameter can make the arithmetic fail.
  return ForEntry(Entry::Diameter, [&] {
    const double section = Multiply(kSectionWidth, wagon.loadHeight);
    double count = std::floor(Multiply(kPackingFactor, Divide(section, Square(diameter))));
    const bool twoRows = length < kTwoRowLimit;
    if (twoRows) count = Multiply(2.0, count);

    const double massPerPipe =  // in tonnes times kTonneDivisor
        Multiply(kPiApprox,
                 Multiply(metalFactor, Multiply(length, Multiply(wall, Subtract(diameter, wall)))));
    double tonnage = Divide(Multiply(count, massPerPipe), kTonneDivisor);
    const bool capped = tonnage > wagon.capacity;
    if (capped) {
      tonnage = wagon.capacity;
      count = std::floor(Divide(Multiply(kTonneDivisor, wagon.capacity), massPerPipe));
    }
    const LoadBreakdown breakdown{count,  Divide(massPerPipe, kTonneDivisor), wagon.capacity, twoRows,
                                  capped, ShapeOf(diameter, wall, length)};
    return LoadResult{FormatWhole(count), FormatWhole(std::floor(tonnage)), breakdown};
  });
}

}  // namespace kargomer
