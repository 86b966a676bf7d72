// Throughput of reading entries and of one whole calculation under the two
// regional formats people use: a decimal point with comma groups, and a
// decimal comma with no-break-space groups. Beside each figure runs
// std::from_chars on the same numbers in plain form, and the run ends with
// every figure's ratio to that yardstick (of the medians, when repeated), so
// that a ratio never mixes two runs.
//
// The "allocs" counter is the number of operator new calls per text read, or
// per calculation, counted over one more pass after the timed ones.
//
// Unless the command line says otherwise, every benchmark runs twenty short
// times, interleaved with the others, so that a drift of the machine's speed
// falls on all alike and a busy spell on few runs of each; only the
// aggregates are reported.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <iomanip>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "bench/allocation_count.h"
#include "calc/entry_conversion_detail.h"
#include "calc/load_calculation.h"

namespace {

using kargomer::NumberFormat;

constexpr std::size_t kTypicalCount = 8;
using Texts = std::array<std::string_view, kTypicalCount>;

// Typical entries as std::from_chars reads them.
constexpr Texts kPlainTypical = {"159", "6", "8", "12.5", "3.5", "57", "6.19", "1000.25"};

// The longest entry read without allocating, all its digits significant,
// in each format and plain.
constexpr std::size_t kLongTextBytes = kargomer::detail::kShortTextBytes;
constexpr std::string_view kPointLong = "-1,234,567.89012345678901234567890123456789012345678901234567890";
constexpr std::string_view kPointLongPlain = "-1234567.89012345678901234567890123456789012345678901234567890";
constexpr std::string_view kCommaLong =
    "-1\u00A0234\u00A0567,890123456789012345678901234567890123456789012345678";
constexpr std::string_view kCommaLongPlain = "-1234567.890123456789012345678901234567890123456789012345678";
static_assert(kPointLong.size() == kLongTextBytes && kCommaLong.size() == kLongTextBytes);

// The three numbers of each calculation, and its metal and wagon.
struct Load {
  std::string_view name;
  std::array<std::string_view, 3> plainNumbers;
  std::string_view metal;
  std::string_view wagon;
};
constexpr std::array<Load, 2> kLoads = {{
    {"CalculateLoad", {"159", "6", "8"}, "углеродистая сталь", "обычный"},
    {"CalculateLoadCapped", {"57", "3.5", "6"}, kargomer::kStainlessSteel, kargomer::kHighSidedWagon},
}};

// A regional format with the typical entries spelt in it.
struct Spelling {
  std::string_view name;
  NumberFormat format;
  Texts typical;
  std::string_view longText;
  std::string_view longPlain;
  char decimal;  // the one-byte decimal separator of `format`
};
const std::array<Spelling, 2> kSpellings = {{
    {"point",
     {".", ","},
     {"159", "6", "8", "12.5", "3.5", " 57 ", "6.19", "1,000.25"},
     kPointLong,
     kPointLongPlain,
     '.'},
    {"comma",
     {",", "\u00A0"},
     {"159", "6", "8", "12,5", "3,5", " 57 ", "6,19", "1\u00A0000,25"},
     kCommaLong,
     kCommaLongPlain,
     ','},
}};

// A number of a calculation spelt in the format, as a person types it.
std::string Spelt(std::string_view plain, const Spelling& spelling) {
  std::string text(plain);
  std::replace(text.begin(), text.end(), '.', spelling.decimal);
  return text;
}

using kargomer::bench::AllocationCount;

// operator new calls of one call of `pass`, outside the timing: the
// benchmark library's own allocations do not count.
template <typename Pass>
double AllocationsOf(Pass pass) {
  const std::size_t before = AllocationCount();
  pass();
  return static_cast<double>(AllocationCount() - before);
}

template <typename Read>
void ReadEach(benchmark::State& state, const std::vector<std::string_view>& texts, Read read) {
  const auto pass = [&texts, &read] {
    for (const std::string_view text : texts) benchmark::DoNotOptimize(read(text));
  };
  for (auto _ : state) pass();
  const auto count = static_cast<benchmark::IterationCount>(texts.size());
  state.SetItemsProcessed(state.iterations() * count);
  state.counters["allocs"] = AllocationsOf(pass) / static_cast<double>(count);
}

double FromChars(std::string_view plain) {
  double value = 0;
  std::from_chars(plain.data(), plain.data() + plain.size(), value);
  return value;
}

constexpr std::string_view kYardstickSuffix = "/from_chars";

// The figures that have a yardstick, in the order they were registered.
std::vector<std::string>& PairedFigures() {
  static std::vector<std::string> names;
  return names;
}

// A figure and, under its name with kYardstickSuffix appended, its yardstick.
template <typename Measured, typename Yardstick>
void RegisterPair(const std::string& name, Measured measured, Yardstick yardstick) {
  benchmark::RegisterBenchmark(name.c_str(), measured);
  benchmark::RegisterBenchmark((name + std::string(kYardstickSuffix)).c_str(), yardstick);
  PairedFigures().push_back(name);
}

void RegisterReading(const std::string& name, const std::vector<std::string_view>& texts,
                     const std::vector<std::string_view>& plain, const NumberFormat& format) {
  RegisterPair(
      name,
      [texts, &format](benchmark::State& state) {
        ReadEach(state, texts, [&format](std::string_view text) { return kargomer::ToDouble(text, format); });
      },
      [plain](benchmark::State& state) { ReadEach(state, plain, FromChars); });
}

void RegisterCalculation(const Load& load, const Spelling& spelling) {
  const kargomer::LoadInput input{
      Spelt(load.plainNumbers[0], spelling), Spelt(load.plainNumbers[1], spelling),
      Spelt(load.plainNumbers[2], spelling), std::string(load.metal), std::string(load.wagon)};
  const std::vector<std::string_view> plain(load.plainNumbers.begin(), load.plainNumbers.end());
  RegisterPair(
      std::string(load.name) + "/" + std::string(spelling.name),
      [input, &spelling](benchmark::State& state) {
        const kargomer::WarningSink ignore = [](kargomer::LoadWarning) {};
        const auto pass = [&] {
          benchmark::DoNotOptimize(kargomer::CalculateLoad(input, ignore, spelling.format));
        };
        for (auto _ : state) pass();
        state.counters["allocs"] = AllocationsOf(pass);
      },
      [plain](benchmark::State& state) { ReadEach(state, plain, FromChars); });
}

void RegisterAll() {
  for (const Spelling& spelling : kSpellings) {
    const std::string name = "ToDouble/" + std::string(spelling.name);
    RegisterReading(name, {spelling.typical.begin(), spelling.typical.end()},
                    {kPlainTypical.begin(), kPlainTypical.end()}, spelling.format);
    RegisterReading(name + "/long", {spelling.longText}, {spelling.longPlain}, spelling.format);
  }
  for (const Load& load : kLoads) {
    for (const Spelling& spelling : kSpellings) RegisterCalculation(load, spelling);
  }
}

// The console table, then each figure beside its yardstick, with their
// ratio: of the medians where the runs were repeated.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  using ConsoleReporter::ConsoleReporter;

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // A run that failed or was skipped measured nothing and reports no
      // time; this holds for every version of the library, unlike the
      // field that says why (error_occurred until 1.8, skipped after).
      if (run.GetAdjustedRealTime() <= 0) continue;
      const std::string name = run.run_name.str();
      if (run.run_type == Run::RT_Iteration) {
        times_[name].push_back(run.GetAdjustedRealTime());
      } else if (run.aggregate_name == "median") {
        medians_[name] = run.GetAdjustedRealTime();
      }
    }
  }

  void Finalize() override {
    std::ostream& out = GetOutputStream();
    out << "\nMedian times (ns), and their ratio to std::from_chars on the same numbers in plain form:\n";
    for (const std::string& name : PairedFigures()) {
      const std::optional<double> time = Median(name);
      const std::optional<double> yardstickTime = Median(name + std::string(kYardstickSuffix));
      if (!time || !yardstickTime) continue;  // filtered out
      out << "  " << std::left << std::setw(28) << name << std::right << std::fixed << std::setprecision(1)
          << std::setw(8) << *time << std::setw(8) << *yardstickTime << std::setprecision(2) << std::setw(8)
          << *time / *yardstickTime << "\n";
    }
    ConsoleReporter::Finalize();
  }

 private:
  // The median the library computed, or that of the runs reported.
  std::optional<double> Median(const std::string& name) {
    if (const auto found = medians_.find(name); found != medians_.end()) return found->second;
    if (!times_.contains(name)) return std::nullopt;
    std::vector<double>& times = times_.at(name);
    std::ranges::sort(times);
    const std::size_t middle = times.size() / 2;
    return times.size() % 2 == 1 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
  }

  std::map<std::string, std::vector<double>> times_;
  std::map<std::string, double> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  // The defaults go first, so that the same flags on the command line win.
  std::array<std::string, 4> defaults = {"--benchmark_repetitions=20", "--benchmark_min_time=0.2",
                                         "--benchmark_report_aggregates_only=true",
                                         "--benchmark_enable_random_interleaving=true"};
  std::vector<char*> args(argv, argv + argc);
  args.insert(args.begin() + 1,
              {defaults[0].data(), defaults[1].data(), defaults[2].data(), defaults[3].data()});
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  RegisterAll();
  RatioReporter reporter(isatty(STDOUT_FILENO) != 0 ? benchmark::ConsoleReporter::OO_Color
                                                    : benchmark::ConsoleReporter::OO_None);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
