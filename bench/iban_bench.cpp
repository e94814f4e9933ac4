// Hot routines of the IBAN arithmetic and the support library.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "iban/iban.hpp"
#include "support/digits.hpp"
#include "support/fields.hpp"

namespace {

// The fixed seed makes every run check the same IBANs. Bank codes fall between 10000000 and
// 99999999, so they always have eight digits, and accounts are raw rng() values in decimal.
std::vector<std::string> RandomIbans(std::size_t n) {
  std::mt19937 rng(42);
  std::vector<std::string> out;
  const tessaro::CountryContext de;
  for (std::size_t i = 0; i < n; ++i)
    out.push_back(tessaro::BuildIban(de, std::to_string(10000000 + rng() % 90000000), std::to_string(rng())));
  return out;
}

void BM_IbanCheck(benchmark::State& state) {
  // The set has 1024 entries, and i++ & 1023 cycles through them without a modulo division.
  const auto ibans = RandomIbans(1024);
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(tessaro::IbanCheck(ibans[i++ & 1023]));
}
BENCHMARK(BM_IbanCheck);

void BM_IbanCheckDigits(benchmark::State& state) {
  const auto ibans = RandomIbans(1024);
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(tessaro::IbanCheckDigits(ibans[i++ & 1023]));
}
BENCHMARK(BM_IbanCheckDigits);

void BM_BuildIban(benchmark::State& state) {
  std::mt19937 rng(1);
  std::vector<std::pair<std::string, std::string>> inputs;
  for (int k = 0; k < 1024; ++k)
    inputs.emplace_back(std::to_string(10000000 + rng() % 90000000), tessaro::AccountTo10(std::to_string(rng())));
  const tessaro::CountryContext de;
  std::size_t i = 0;
  for (auto _ : state) {
    const auto& in = inputs[i++ & 1023];
    benchmark::DoNotOptimize(tessaro::BuildIban(de, in.first, in.second));
  }
}
BENCHMARK(BM_BuildIban);

void BM_Mod97(benchmark::State& state) {
  const std::string digits = "123456781234567890131487";
  for (auto _ : state) benchmark::DoNotOptimize(tessaro::Mod97(digits));
}
BENCHMARK(BM_Mod97);

void BM_AccountTo10(benchmark::State& state) {
  // The inputs are a full ten-digit value, a leading space, an embedded space and leading zeros,
  // cycled with & 3.
  const std::string inputs[] = {"1234567890", " 123456", "12 34", "0009091828"};
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(tessaro::AccountTo10(inputs[i++ & 3]));
}
BENCHMARK(BM_AccountTo10);

void BM_NextField(benchmark::State& state) {
  const std::string line = "\"DE\";\"12345\";\"Kunde GmbH\";\"X\";\"Y\";10070000;1234567890";
  for (auto _ : state) {
    // NextField consumes rest, so the line is copied afresh in each iteration and cut until
    // nothing is left.
    std::string rest = line;
    while (!rest.empty()) benchmark::DoNotOptimize(tessaro::NextField(";\"", rest, true));
  }
  // The line holds seven ';'-separated fields, so each iteration counts as seven items.
  state.SetItemsProcessed(state.iterations() * 7);
}
BENCHMARK(BM_NextField);

}  // namespace
