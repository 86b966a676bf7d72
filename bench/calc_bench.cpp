// Throughput of reading entries and of one whole calculation, with
// std::from_chars on the same digits as the yardstick for reading.

#include <benchmark/benchmark.h>

#include <charconv>
#include <string_view>

#include "calc/load_calculation.h"

namespace {

const kargomer::NumberFormat kFormat{".", ","};
constexpr std::string_view kEntries[] = {"159", "6", "8", "3.5", "6.19", "219"};

void BM_ToDouble(benchmark::State& state) {
  for (auto _ : state) {
    for (std::string_view entry : kEntries) {
      benchmark::DoNotOptimize(kargomer::ToDouble(entry, kFormat));
    }
  }
  state.SetItemsProcessed(state.iterations() * std::size(kEntries));
}
BENCHMARK(BM_ToDouble);

void BM_FromChars(benchmark::State& state) {
  for (auto _ : state) {
    for (std::string_view entry : kEntries) {
      double value = 0;
      std::from_chars(entry.data(), entry.data() + entry.size(), value);
      benchmark::DoNotOptimize(value);
    }
  }
  state.SetItemsProcessed(state.iterations() * std::size(kEntries));
}
BENCHMARK(BM_FromChars);

void BM_CalculateLoad(benchmark::State& state) {
  const kargomer::LoadInput input{"159", "6", "8", "углеродистая сталь", "обычный"};
  const kargomer::WarningSink ignore = [](kargomer::LoadWarning) {};
  for (auto _ : state) {
    benchmark::DoNotOptimize(kargomer::CalculateLoad(input, ignore, kFormat));
  }
}
BENCHMARK(BM_CalculateLoad);

void BM_CalculateLoadCapped(benchmark::State& state) {
  const kargomer::LoadInput input{"57", "3.5", "6", "нержавеющая сталь", "высокобортный"};
  const kargomer::WarningSink ignore = [](kargomer::LoadWarning) {};
  for (auto _ : state) {
    benchmark::DoNotOptimize(kargomer::CalculateLoad(input, ignore, kFormat));
  }
}
BENCHMARK(BM_CalculateLoadCapped);

}  // namespace
