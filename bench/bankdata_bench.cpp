// The bank data: importing the complete Bundesbank file, opening both fileblocks, FindBank,
// the empty prefix walks of a derivation, and loading the country table.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bankdir/lookups.hpp"
#include "mkdata.hpp"

namespace {

using namespace tessaro;

// The benchmarks that need bank data check for this file and skip with an error instead of failing
// when it is absent.
const std::string kBundesbank = std::string(TESSARO_REFERENCE_DATA) + "/bundesbank/blz_2025_09_08.txt";
const std::string kCountries = std::string(TESSARO_SOURCE_DIR) + "/data/iban_countries.csv";

// A data directory built once from the complete file (or empty when the file is absent).
const std::string& FullData() {
  // The static initializer runs the import only on the first call from any benchmark. Later
  // benchmarks reuse the same directory, so their timings never include the build.
  static const std::string dir = [] {
    const std::string out = (std::filesystem::temp_directory_path() / "tessaro-bench-bankdata").string();
    mkdata::BuildOptions o;
    o.blzPath = kBundesbank;
    o.countriesPath = kCountries;
    o.outDir = out;
    mkdata::BuildReport report;
    // The existence check comes first, so Build is never called without a source file. The empty
    // string is the signal that every other benchmark tests with empty().
    return std::filesystem::exists(kBundesbank) && mkdata::Build(o, report) ? out : std::string();
  }();
  return dir;
}

void BM_ImportBundesbankFile(benchmark::State& state) {
  if (!std::filesystem::exists(kBundesbank)) {
    state.SkipWithError("complete Bundesbank file absent");
    return;
  }
  // This directory differs from the one FullData builds, so the removal after the loop leaves the
  // shared data in place for the other benchmarks.
  const std::string out = (std::filesystem::temp_directory_path() / "tessaro-bench-import").string();
  mkdata::BuildOptions o;
  o.blzPath = kBundesbank;
  o.countriesPath = kCountries;
  o.outDir = out;
  for (auto _ : state) {
    mkdata::BuildReport report;
    // A failed build turns the report's error text into the skip message.
    if (!mkdata::Build(o, report)) state.SkipWithError(report.error.c_str());
  }
  std::filesystem::remove_all(out);
}
BENCHMARK(BM_ImportBundesbankFile)->Unit(benchmark::kMillisecond);

void BM_OpenBothFileblocks(benchmark::State& state) {
  if (FullData().empty()) {
    state.SkipWithError("complete Bundesbank file absent");
    return;
  }
  for (auto _ : state) {
    // A fresh BankData is made in each iteration so that every Open() pays the full opening cost.
    // Its result goes to DoNotOptimize so the call is not discarded.
    BankData data(FullData());
    benchmark::DoNotOptimize(data.Open());
  }
}
BENCHMARK(BM_OpenBothFileblocks)->Unit(benchmark::kMicrosecond);

void BM_FindBank(benchmark::State& state) {
  if (FullData().empty()) {
    state.SkipWithError("complete Bundesbank file absent");
    return;
  }
  BankData data(FullData());
  const CountryContext ctx{kHomeGermany};
  // The five codes are cycled with i++ % 5 so that consecutive lookups differ. ClobberMemory after
  // each call keeps the writes into r from being dropped.
  const char* codes[] = {"10070000", "37040044", "70150000", "50010517", "12345678"};
  BankRecord r;
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FindBank(data, ctx, codes[i++ % 5], r));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FindBank);

// The four rule walks of one derivation over a reference database without matching records.
void BM_FourEmptyPrefixWalks(benchmark::State& state) {
  if (FullData().empty()) {
    state.SkipWithError("complete Bundesbank file absent");
    return;
  }
  BankData data(FullData());
  RuleRecord probe = NewRuleRecord();
  probe.BankCode.set(10070000);
  probe.MethodCode.assign("63");
  probe.IbanRule.set(20);
  const RefRecord ref = ToRefRecord(probe);
  // Three of the four walk prefixes are keys built from one probe record; the walk with index 3
  // uses a fixed prefix instead.
  const std::string k1 = RefRecordKey(ref, 1);
  const std::string k2 = RefRecordKey(ref, 2);
  const std::string k4 = RefRecordKey(ref, 4);
  int visited = 0;
  // The callback returns true for every record it is given and counts it in visited, which is kept
  // live after the loop.
  auto count = [&](const RefRecord&) { return ++visited > 0; };
  for (auto _ : state) {
    // All four walks run in every iteration, so one iteration's time is their sum.
    ScanByPrefix(data, 3, "\x05?", 2, count);
    ScanByPrefix(data, 1, k1, 9, count);
    ScanByPrefix(data, 4, k4, 3, count);
    ScanByPrefix(data, 2, k2, 3, count);
  }
  benchmark::DoNotOptimize(visited);
}
BENCHMARK(BM_FourEmptyPrefixWalks);

void BM_LoadCountryTable(benchmark::State& state) {
  if (FullData().empty()) {
    state.SkipWithError("complete Bundesbank file absent");
    return;
  }
  // One table is reused in every iteration; UsedCount goes to DoNotOptimize so the load is not
  // discarded.
  BankData data(FullData());
  CountryTable table;
  for (auto _ : state) {
    LoadCountryTable(data, table);
    benchmark::DoNotOptimize(table.UsedCount());
  }
}
BENCHMARK(BM_LoadCountryTable)->Unit(benchmark::kMicrosecond);

}  // namespace
