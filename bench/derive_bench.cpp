// DeriveIban on the complete Bundesbank directory: random existing bank codes, random accounts.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bankdir/bank_data.hpp"
#include "derive/derive.hpp"
#include "mkdata.hpp"
#include "support/dates.hpp"

namespace {

// Built once through Full(). It holds the bank codes read from the raw file and a BankData opened
// on the directory built from that file.
struct FullData {
  std::string dir;
  std::unique_ptr<tessaro::BankData> data;
  std::vector<std::string> bankCodes;
  bool ok = false;

  FullData() {
    const std::string source = TESSARO_REFERENCE_DATA "/bundesbank/blz_2025_09_08.txt";
    std::ifstream in(source, std::ios::binary);
    if (!in) return;
    std::string line;
    // The first eight characters are kept from each line longer than nine characters whose ninth
    // character is '1'. For example, "100700001..." yields "10070000".
    while (std::getline(in, line))
      if (line.size() > 9 && line[8] == '1') bankCodes.push_back(line.substr(0, 8));
    dir = (std::filesystem::temp_directory_path() / "tessaro-derive-bench").string();
    tessaro::mkdata::BuildOptions o;
    o.blzPath = source;
    o.countriesPath = TESSARO_SOURCE_DIR "/data/iban_countries.csv";
    o.outDir = dir;
    tessaro::mkdata::BuildReport report;
    ok = tessaro::mkdata::Build(o, report);
    // The data object is made even when the build fails; BM_DeriveIban checks ok before using it.
    data = std::make_unique<tessaro::BankData>(dir);
  }
};

FullData& Full() {
  static FullData f;
  return f;
}

void BM_DeriveIban(benchmark::State& state) {
  FullData& f = Full();
  if (!f.ok) {
    state.SkipWithError("complete Bundesbank file not found");
    return;
  }
  // The seed is offset by the thread index, so in the two-thread run each thread draws its own
  // inputs and has its own context and result. Both threads share f.data.
  std::mt19937_64 rng(1234 + static_cast<unsigned>(state.thread_index()));
  std::vector<std::pair<std::string, std::string>> inputs;
  for (int i = 0; i < 4096; ++i)
    inputs.emplace_back(f.bankCodes[rng() % f.bankCodes.size()], std::to_string(rng() % 10000000000ULL));
  tessaro::DeriveContext ctx;
  ctx.data = f.data.get();
  tessaro::DerivationResult r;
  std::size_t i = 0;
  for (auto _ : state) {
    // Since 4096 is a power of two, & 4095 wraps the index without a division.
    const auto& in = inputs[i++ & 4095];
    tessaro::DeriveIban(ctx, in.first, in.second, r);
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DeriveIban)->Threads(1)->Threads(2)->UseRealTime();

}  // namespace
