// A data set built from source texts for a test: the bank code file, the IBAN rule records and
// optionally Austrian entries, written into a temporary directory and built into its "out".
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "bankdir/bank_data.hpp"
#include "mkdata.hpp"
#include "support/dates.hpp"
#include "testing/process.hpp"

namespace tessaro::testing {

inline std::unique_ptr<BankData> BuildFixtureData(const TempDir& dir, const std::string& banks,
                                                  const std::string& rules, const std::string& austrian = "") {
  mkdata::BuildOptions o;
  o.blzPath = dir.Write("banks.txt", banks);
  o.rulesPath = dir.Write("rules.txt", rules);
  if (!austrian.empty()) o.blzAtPath = dir.Write("at.csv", austrian);
  o.validFrom = DateFromCivil(2025, 6, 9);
  o.outDir = dir / "out";
  mkdata::BuildReport report;
  EXPECT_TRUE(mkdata::Build(o, report)) << report.error;
  return std::make_unique<BankData>(dir / "out");
}

}  // namespace tessaro::testing
