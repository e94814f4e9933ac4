// A bank code or account that cannot be meant is refused, never cut or filled into another
// one: the same table of entries through the derivation, tessaro-cli derive, the DK records
// (CSV and fixed length) and the free format (CSV and fixed positions), over the sample data.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bankdir/bank_data.hpp"
#include "app/data_deriver.hpp"
#include "convert/dk_record.hpp"
#include "convert/dk_run.hpp"
#include "convert/free_format.hpp"
#include "convert/poslen.hpp"
#include "derive/derive.hpp"
#include "testing/process.hpp"

namespace tessaro {
namespace {

#ifdef TESSARO_SAMPLE_DATA

struct Entry {
  std::string bank;
  std::string account;
  std::string resultCode;  // of the derivation
  std::string ergCode;     // of the conversions
  std::string iban;        // empty: none
};

const std::vector<Entry>& Entries() {
  static const std::vector<Entry> entries = {
      // well-formed entries, as before
      {"20050550", "1234567897", "00", "00", "DE39200505501234567897"},
      {"10070000", "0123456600", "00", "00", "DE27100700000123456600"},
      {"10070000", "123456600", "00", "00", "DE27100700000123456600"},
      // leading zeros beyond 10 places are dropped, not digits at the end
      {"10070000", "00123456600", "00", "00", "DE27100700000123456600"},
      // accounts that cannot be meant: the check never sees a cut or filled form of them
      {"20050550", "12345678970", "11", "11", ""},
      {"10070000", "0123456600x", "11", "11", ""},
      {"10070000", "-123456600", "11", "11", ""},
      {"10070000", "1234 56600", "11", "11", ""},
      // bank codes that cannot be meant are unknown, however close to a real one
      {"100700001", "0123456600", "23", "10", ""},
      {"1007000099", "0123456600", "23", "10", ""},
      {"10070000x", "0123456600", "23", "10", ""},
      {"1007000x", "0123456600", "23", "10", ""},
  };
  return entries;
}

BankData& Sample() {
  static BankData data(TESSARO_SAMPLE_DATA);
  return data;
}

TEST(EnteredCodes, DerivationRefusesWhatCannotBeMeant) {
  for (const Entry& e : Entries()) {
    SCOPED_TRACE(e.bank + " " + e.account);
    DeriveContext ctx;
    ctx.data = &Sample();
    DerivationResult r;
    DeriveIban(ctx, e.bank, e.account, r);
    EXPECT_EQ(r.ResultCode.view(), e.resultCode);
    EXPECT_EQ(r.Iban.view(), e.iban);
    if (e.resultCode == "11") {
      EXPECT_EQ(r.status(), kAccountInvalid);  // ends before the check: no method, no detail
      EXPECT_EQ(r.MethodCode.view(), "");
      EXPECT_EQ(r.EnteredAccount.view(), e.account);
    }
    if (e.ergCode == "10") {
      EXPECT_EQ(r.status(), kBankUnknown | kBicMissing);
      EXPECT_EQ(r.EnteredBankCode.view(), "");
      EXPECT_EQ(r.Bic.view(), "");
    }
  }
}

#ifdef TESSARO_CLI
TEST(EnteredCodes, CliDeriveRefusesWhatCannotBeMeant) {
  std::string input;
  for (const Entry& e : Entries()) input += e.bank + " " + e.account + "\n";
  const auto r = testing::RunProcess(TESSARO_CLI, {"derive", "-", "--data", TESSARO_SAMPLE_DATA}, input);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<std::string> lines = r.lines();
  ASSERT_EQ(lines.size(), Entries().size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Entry& e = Entries()[i];
    EXPECT_NE(lines[i].find("\"iban\":\"" + e.iban + "\""), std::string::npos) << lines[i];
    EXPECT_NE(lines[i].find("\"result_code\":\"" + e.resultCode + "\""), std::string::npos) << lines[i];
  }
}
#endif

class EnteredCodesConversion : public ::testing::Test {
 protected:
  EnteredCodesConversion() : deriver(Sample()), ctx(deriver) {}

  // The last field of a result line without its line end.
  static std::string Code(const std::string& line) {
    const std::string body = line.substr(0, line.find("\r\n"));
    return body.substr(body.size() - 2);
  }
  // Field n (1-based) of a semicolon-separated line (no separators inside these fields).
  static std::string Field(const std::string& line, int n) {
    std::size_t from = 0;
    for (int i = 1; i < n; ++i) from = line.find(';', from) + 1;
    return line.substr(from, line.find_first_of(";\r", from) - from);
  }
  static std::string Quoted(const std::string& s) { return "\"" + s + "\""; }
  static bool FitsFixedFields(const Entry& e) { return e.bank.size() <= 8 && e.account.size() <= 10; }
  static std::string Padded(const std::string& s, std::size_t width) { return s + std::string(width - s.size(), ' '); }

  DataDeriver deriver;
  ConversionContext ctx;
};

TEST_F(EnteredCodesConversion, DkRecordsRefuseWhatCannotBeMeant) {
  for (const Entry& e : Entries()) {
    SCOPED_TRACE(e.bank + " " + e.account);
    std::string out;
    ConvertDkLine(ctx, LineFormat::kCsv, "\"DE\";\"1\";\"Name\";;;" + e.bank + ";" + e.account, out);
    EXPECT_EQ(Code(out), e.ergCode) << out;
    EXPECT_EQ(Field(out, 10), e.iban.empty() ? "" : Quoted(e.iban)) << out;
    if (!FitsFixedFields(e)) continue;
    out.clear();
    const std::string fixed = "DE" + std::string(50, ' ') + Padded(e.bank, 8) + Padded(e.account, 10);
    ConvertDkLine(ctx, LineFormat::kFixedLength, fixed, out);
    EXPECT_EQ(Code(out), e.ergCode) << out;
    EXPECT_EQ(out.substr(101, 22), e.iban.empty() ? std::string(22, ' ') : e.iban) << out;
  }
}

TEST_F(EnteredCodesConversion, FreeFormatRefusesWhatCannotBeMeant) {
  for (const Entry& e : Entries()) {
    SCOPED_TRACE(e.bank + " " + e.account);
    Schnitt seps;
    seps.separator = ';';
    seps.delimiter = '"';
    ctx.schnitt = SchnittFromSelections(CsvSelections(3, nullptr), 3, seps);
    ctx.fields.Clear();
    FillTextFeld(ctx, e.bank + ";" + e.account + ";");
    std::string out;
    AppendFreeCsvLine(ctx, ConvertFreeRecord(ctx), out);
    // bank code;account;BIC;IBAN;code
    EXPECT_EQ(Field(out, 5), Quoted(e.ergCode)) << out;
    EXPECT_EQ(Field(out, 4), Quoted(e.iban)) << out;
    if (!FitsFixedFields(e)) continue;
    ctx.schnitt = SchnittFromSelections(SdfSelections(nullptr), 0, Schnitt{});
    const std::string sdf = MakeSDFBICIBAN(ctx, Padded(e.bank, 8) + Padded(e.account, 10));
    // BIC 21-31, IBAN 41-75, code 81-82
    EXPECT_EQ(sdf.substr(80, 2), e.ergCode) << sdf;
    EXPECT_EQ(sdf.substr(40, 22), e.iban.empty() ? std::string(22, ' ') : e.iban) << sdf;
  }
}

#endif

}  // namespace
}  // namespace tessaro
