#include "ui/result_tips.h"

#include <array>

#include "calc/charconv_compat.h"

namespace kargomer::ui {
namespace {

constexpr double kKilogramsPerTonne = 1000.0;
constexpr int kLoadMassDecimals = 3;  // to the kilogram, as a waybill states it
constexpr int kPipeMassDecimals = 1;
constexpr int kTwoRowLimitDecimals = 1;

// A value rounded to a number of decimals, with the regional separator.
std::string FormatDecimal(double value, int decimals, const NumberFormat& format) {
  // Wide enough for the largest finite double in full digits.
  std::array<char, 400> digits{};
  const auto written = charconv::ToFixedChars(digits.data(), digits.data() + digits.size(), value, decimals);
  std::string text(digits.data(), written.ptr);
  if (const auto point = text.find('.'); point != std::string::npos) {
    text.replace(point, 1, format.decimalSeparator);
  }
  return text;
}

std::string LimitTip(const LoadBreakdown& breakdown, const NumberFormat& format) {
  if (breakdown.capped) {
    return "Ограничение: грузоподъемность вагона, " + FormatWhole(breakdown.capacity) + " т";
  }
  std::string tip = "Ограничение: сечение вагона";
  if (breakdown.twoRows) {
    tip += "\nТрубы короче " + FormatDecimal(kTwoRowLimit, kTwoRowLimitDecimals, format) +
           " м лежат в два ряда по длине вагона";
  }
  return tip;
}

// The tonnage of a pipe that cannot be made is a figure, not a load: said
// so, lest a negative or zero tonnage be read as one.
std::string ImpossiblePipeTip(PipeShape shape) {
  const std::string why =
      shape == PipeShape::SizeNotPositive ? "размеры должны быть больше нуля" : "диаметр меньше двух стенок";
  return "Такой трубы не бывает: " + why + "\nЭто число не описывает груз";
}

std::string MassTip(const LoadBreakdown& breakdown, const NumberFormat& format) {
  if (breakdown.shape != PipeShape::Real) return ImpossiblePipeTip(breakdown.shape);
  const double loadMass = breakdown.pipeCount * breakdown.pipeMass;
  return "Масса груза: " + FormatDecimal(loadMass, kLoadMassDecimals, format) + " т\nМасса одной трубы: " +
         FormatDecimal(breakdown.pipeMass * kKilogramsPerTonne, kPipeMassDecimals, format) + " кг";
}

}  // namespace

ResultTips ExplainResult(const LoadBreakdown& breakdown, const NumberFormat& format) {
  return {LimitTip(breakdown, format), MassTip(breakdown, format)};
}

}  // namespace kargomer::ui
