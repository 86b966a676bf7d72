// Runs the load calculation on five texts split from arbitrary bytes, under
// each of three regional formats, and checks what every outcome must
// satisfy.
//
// Input: diameter, wall, length and metal, each ended by a newline; the
// rest is the wagon. Missing texts are empty.

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "calc/load_calculation.h"
#include "fuzz/fuzz_check.h"

namespace kargomer::fuzz {
namespace {

using Kind = ConversionFailure::Kind;
using enum LoadWarning;

// The first and third formats swap the roles of point and comma, so one text can give different
// values: "1,234" reads as 1234 under the first and as 1.234 under the third.
const std::array<NumberFormat, 3> kFormats = {{{".", ","}, {",", "\u00A0"}, {",", "."}}};

constexpr std::string_view kBlanksBefore = "\t\u00A0 ";
constexpr std::string_view kBlanksAfter = " \u202F\t";

// Cuts at the first four newlines. "57\n3\n6" gives diameter 57, wall 3 and length 6, and leaves
// metal and wagon empty, which selects carbon steel and the ordinary wagon.
LoadInput Split(std::string_view bytes) {
  std::array<std::string, 5> texts;
  for (std::size_t i = 0; i + 1 < texts.size() && !bytes.empty(); ++i) {
    // Without a newline, find gives npos, and the clamp makes the text run to the end of the
    // input.
    const std::size_t end = std::min(bytes.find('\n'), bytes.size());
    texts[i] = bytes.substr(0, end);
    // Skips the newline too. The clamp covers a text with no newline after it, where end + 1 would
    // pass the end and remove_prefix would be undefined.
    bytes.remove_prefix(std::min(end + 1, bytes.size()));
  }
  // The wagon takes whatever is left, further newlines included.
  texts.back() = bytes;
  return {texts[0], texts[1], texts[2], texts[3], texts[4]};
}

// What one call gave, in a form that compares as a whole.
struct Outcome {
  struct Result {
    std::string pipeCount;
    std::string tonnage;
    bool operator==(const Result&) const = default;
  };
  struct Failure {
    Kind kind;
    Entry entry;
    bool operator==(const Failure&) const = default;
  };
  std::optional<Result> result;
  std::optional<Failure> failure;
  std::vector<LoadWarning> warnings;
  bool operator==(const Outcome&) const = default;
};

// The outcome lives outside the try, so warnings reported before a failure are kept beside it. Any
// other exception passes through to NothingElseEscapes.
Outcome Calculate(const LoadInput& input, const NumberFormat& format) {
  Outcome outcome;
  const WarningSink sink = [&outcome](LoadWarning warning) { outcome.warnings.push_back(warning); };
  try {
    LoadResult result = CalculateLoad(input, sink, format);
    outcome.result = Outcome::Result{std::move(result.pipeCount), std::move(result.tonnage)};
  } catch (const ConversionFailure& failure) {
    outcome.failure = Outcome::Failure{failure.kind(), failure.entry()};
  }
  return outcome;
}

// "0", or digits without leading zeros after an optional minus; never "-0".
bool IsWholeNumber(std::string_view text) {
  if (text == "0") return true;
  if (text.starts_with('-')) text.remove_prefix(1);
  const bool digitsOnly = text.find_first_not_of("0123456789") == std::string_view::npos;
  // The empty test must come before front(), since "" and a lone "-" both arrive here with nothing
  // left.
  return !text.empty() && text.front() != '0' && digitsOnly;
}

bool AtMost(std::string_view whole, int limit) {
  // The tonnage is negative when the wall exceeds the diameter, which only draws a warning.
  // Returning early also spares from_chars a negative number too long for an int.
  if (whole.starts_with('-')) return true;
  int value = 0;
  const auto [end, error] = std::from_chars(whole.data(), whole.data() + whole.size(), value);
  return error == std::errc() && end == whole.data() + whole.size() && value <= limit;
}

void CheckWarnings(const Outcome& outcome) {
  const std::vector<LoadWarning>& warnings = outcome.warnings;
  // Looks for a neighbour pair whose left side is not smaller; finding none proves strictly rising
  // order. This relies on LoadWarning declaring its values in the order of the checks.
  Require(std::ranges::adjacent_find(warnings, std::greater_equal<>()) == warnings.end(),
          "the warnings come in the order of the checks, each at most once");
  if (!outcome.failure) return;
  // A bad entry fails at its own check, after only the checks before it.
  const auto onlyBefore = [&warnings](LoadWarning check) {
    return std::ranges::all_of(warnings, [check](LoadWarning w) { return w < check; });
  };
  switch (outcome.failure->entry) {
    case Entry::Wall:
      Require(onlyBefore(DiameterBelowTwoWalls), "a bad wall fails after the first check only");
      break;
    case Entry::Length:
      Require(onlyBefore(LengthAboveWagon), "a bad length fails after the diameter checks only");
      break;
    case Entry::Diameter:
      // The arithmetic, past all checks, reports as the diameter too.
      Require(outcome.failure->kind != Kind::TypeMismatch || warnings.empty(),
              "a diameter that is not a number fails before any warning");
      break;
    case Entry::Unknown:
      Fail("a failure names the entry at fault");
  }
}

void CheckResult(const LoadInput& input, const Outcome::Result& result) {
  Require(IsWholeNumber(result.pipeCount) && IsWholeNumber(result.tonnage), "the results are whole numbers");
  Require(!result.pipeCount.starts_with('-'), "the pipe count is never negative");
  // Repeats the capacities of kHighSided and kOrdinary, so a change there must be made here too.
  const int capacity = input.wagon == kHighSidedWagon ? 71 : 69;
  Require(AtMost(result.tonnage, capacity), "the tonnage never exceeds the capacity");
}

// Metal and wagon stay unpadded because they are matched exactly; blanks around them would select
// the defaults.
LoadInput Padded(LoadInput input) {
  for (std::string* text : {&input.diameter, &input.wall, &input.length}) {
    *text = std::string(kBlanksBefore).append(*text).append(kBlanksAfter);
  }
  return input;
}

}  // namespace
}  // namespace kargomer::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kargomer::fuzz;
  NothingElseEscapes([&] {
    const kargomer::LoadInput input = Split({reinterpret_cast<const char*>(data), size});
    for (const kargomer::NumberFormat& format : kFormats) {
      const Outcome outcome = Calculate(input, format);
      Require(outcome.result.has_value() != outcome.failure.has_value(),
              "a call ends in a result or a failure");
      CheckWarnings(outcome);
      if (outcome.result) CheckResult(input, *outcome.result);
      Require(Calculate(Padded(input), format) == outcome, "blanks around the numbers change nothing");
    }
  });
  return 0;
}
