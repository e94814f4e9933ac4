// CheckAccount over a realistic mix: every method code in turn with random accounts (fixed
// seed). The time per iteration is the time of one CheckAccount call.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "checkdigit/check_account.hpp"

namespace {

struct Request {
  int method;
  std::string account;
};

// `shortShare` of the accounts get 0 to 7 leading zeros (customer accounts entered without
// their sub-account number and the like); the rest have ten digits.
std::vector<Request> MakeRequests(double shortShare) {
  std::vector<int> methods;
  for (int n = 0; n < 300; ++n)
    if (!tessaro::MethodCodeFromNumber(n).empty()) methods.push_back(n);
  std::mt19937_64 rng(42);
  std::uniform_real_distribution<double> coin(0.0, 1.0);
  std::vector<Request> requests;
  for (int i = 0; i < 1 << 14; ++i) {
    std::string account(10, '0');
    const int zeros = coin(rng) < shortShare ? static_cast<int>(rng() % 8) : 0;
    for (int p = zeros; p < 10; ++p) account[static_cast<std::size_t>(p)] = static_cast<char>('0' + rng() % 10);
    if (zeros == 0 && account[0] == '0') account[0] = '1';
    requests.push_back({methods[static_cast<std::size_t>(i) % methods.size()], account});
  }
  return requests;
}

void Run(benchmark::State& state, const std::vector<Request>& requests) {
  tessaro::CheckContext ctx;
  std::string account;
  account.reserve(16);
  std::size_t i = 0;
  for (auto _ : state) {
    const Request& r = requests[i++ & (requests.size() - 1)];
    account.assign(r.account);
    benchmark::DoNotOptimize(tessaro::CheckAccount(ctx, r.method, 0, "12345678", account));
    benchmark::DoNotOptimize(account.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

void BM_CheckAccountTenDigits(benchmark::State& state) {
  static const std::vector<Request> requests = MakeRequests(0.0);
  Run(state, requests);
}
BENCHMARK(BM_CheckAccountTenDigits);

void BM_CheckAccountMixedLengths(benchmark::State& state) {
  static const std::vector<Request> requests = MakeRequests(0.5);
  Run(state, requests);
}
BENCHMARK(BM_CheckAccountMixedLengths);

}  // namespace
