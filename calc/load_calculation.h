#pragma once

// How many pipes fit into one gondola wagon, and what they weigh.
//
// CalculateLoad works on the entry texts as they stand. It first runs four
// advisory checks, reporting each finding through the sink in this order:
//
//   DiameterBelowMinimum   round(D) < 10
//   DiameterBelowTwoWalls  round(D) < round(S * 2)
//   LengthAboveWagon       round(L) > 12
//   DiameterAboveMaximum   round(D) > 220
//
// (round: ToInt32, ties to even). Warnings never stop the calculation and
// never change a value. Then it computes, in plain IEEE doubles:
//
//   N = floor(0.79 * (2787 * LoadHeight / D^2)), doubled when L < 6.2
//   T = N * (3.14 * (MetalFactor * (L * (S * (D - S))))) / 100000
//   when T > Capacity: T = Capacity and N is recomputed from it, undoubled
//
// Failures (ConversionFailure, tagged with the entry at fault):
//   diameter text   TypeMismatch or Overflow before any warning;
//   wall text       after a possible DiameterBelowMinimum;
//   length text     after the warnings of both diameter checks;
//   a zero diameter DivisionByZero after the checks; a diameter so tiny that
//                   the count leaves the double range, Overflow.
// Nothing else escapes, except what the sink itself throws.

#include <functional>
#include <string>
#include <string_view>

#include "calc/entry_conversion.h"

namespace kargomer {

// The five entry texts, UTF-8, exactly as they stand in the boxes.
struct LoadInput {
  std::string diameter;  // outside diameter, mm
  std::string wall;      // wall thickness, mm
  std::string length;    // pipe length, m
  std::string metal;     // metal type, typed or picked
  std::string wagon;     // wagon type, typed or picked
};

// Whether the sizes describe a pipe that can be made. The figures of one
// that cannot are computed all the same, but describe no real load.
enum class PipeShape {
  Real,
  SizeNotPositive,       // a diameter, wall or length of zero or below
  DiameterBelowTwoWalls  // the walls alone are wider than the pipe
};

// How the result came about, for explaining it beside the two texts.
struct LoadBreakdown {
  double pipeCount = 0;  // the count the text writes
  double pipeMass = 0;   // one pipe, t: 3.14 * (MetalFactor * (L * (S * (D - S)))) / 100000
  double capacity = 0;   // the wagon's load capacity, t
  bool twoRows = false;  // the count was doubled for pipes shorter than kTwoRowLimit
  bool capped = false;   // the tonnage reached the capacity and the count was taken from it
  PipeShape shape = PipeShape::Real;
};

// The two result texts, whole pipes and whole tonnes, and how they came about.
struct LoadResult {
  std::string pipeCount;
  std::string tonnage;
  LoadBreakdown breakdown;
};

enum class LoadWarning {
  DiameterBelowMinimum,
  DiameterBelowTwoWalls,
  LengthAboveWagon,
  DiameterAboveMaximum
};

// The message shown for a warning, UTF-8.
std::string_view WarningText(LoadWarning warning);

// Called once per finding; returns when the user has acknowledged it.
using WarningSink = std::function<void(LoadWarning)>;

// The metal and wagon texts that select the non-default constants. Any other
// text, including one that differs only in letter case, selects carbon steel
// and the ordinary wagon.
inline constexpr std::string_view kStainlessSteel = "нержавеющая сталь";
inline constexpr std::string_view kHighSidedWagon = "высокобортный";

// Pipes shorter than this many metres lie two lengths to a wagon.
inline constexpr double kTwoRowLimit = 6.2;

// Keeps no state between calls; the sink is called synchronously.
LoadResult CalculateLoad(const LoadInput& input, const WarningSink& sink, const NumberFormat& format);

}  // namespace kargomer
