/*
 * Runs DeriveIban end to end over a small bank directory and rule set built once in a temporary
 * directory, and compares every result field with values computed independently here. The helpers
 * at the top recompute IBAN check digits and the check digits of methods 00 and 13, so the
 * expectations do not lean on the code under test. Fixture builds the banks and the rule text,
 * Data shares one fixture among all tests, and Derive runs one derivation in a fresh context.
 * Further tests cover successors, the Austrian path, state left in a reused context, malformed
 * input, two threads and the English and German trace logs.
 */
#include "derive/derive.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "bankdir/bank_data.hpp"
#include "bankdir/bank_fixture.hpp"
#include "testing/fixture_data.hpp"
#include "testing/process.hpp"

namespace tessaro {
namespace {

using testing::BbFile;
using testing::BbLine;
using testing::TempDir;

// --- Independent arithmetic for the expectations -------------------------------------------

std::string TwoDigits(int v) { return std::string{static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)}; }

// The IBAN mod-97 check: the bank code and account are followed by the digits for DE and two zero
// check digits, the remainder is built one digit at a time so it stays below 970, and the check
// digits are 98 minus it, always written as two digits.
std::string ExpectedIban(const std::string& bank, const std::string& account) {
  const std::string bban = bank + account;
  int r = 0;
  for (char c : bban + "131400") r = (r * 10 + (c - '0')) % 97;
  return "DE" + TwoDigits(98 - r) + bban;
}

// Method 00: weights 2,1,2,... from position 9 leftwards, cross sums, modulus 10 complement.
char Method00CheckDigit(const std::string& nine) {
  // Worked for 123456789: the products from the right are 18, 8, 14, 6, 10, 4, 6, 2, 2, their
  // cross sums add up to 43, so the check digit is (10 - 3) % 10 = 7 and Method00Valid gives
  // 1234567897.
  int s = 0;
  for (int pos = 9; pos >= 1; --pos) {
    const int w = (9 - pos) % 2 == 0 ? 2 : 1;
    const int p = (nine[static_cast<std::size_t>(pos - 1)] - '0') * w;
    s += p / 10 + p % 10;
  }
  return static_cast<char>('0' + (10 - s % 10) % 10);
}
std::string Method00Valid(const std::string& nine) { return nine + Method00CheckDigit(nine); }
// Adds one to the correct check digit modulo 10, so the account is sure to fail method 00:
// 1234567897 becomes 1234567898.
std::string Method00Invalid(const std::string& nine) {
  return nine + static_cast<char>('0' + (Method00CheckDigit(nine) - '0' + 1) % 10);
}

// Method 13's scheme: positions 2 to 7 with weights 1,2,1,2,1,2, cross sums, check position 8.
bool Scheme13(const std::string& n) {
  // n is a ten-digit string; positions 3, 5 and 7 carry weight 2 and positions 2, 4 and 6 weight
  // 1, and the digit at position 8 must equal the modulus-10 complement of the cross-sum total.
  int s = 0;
  for (int pos = 2; pos <= 7; ++pos) {
    const int p = (n[static_cast<std::size_t>(pos - 1)] - '0') * (pos % 2 == 1 ? 2 : 1);
    s += p / 10 + p % 10;
  }
  return (10 - s % 10) % 10 == n[7] - '0';
}
// Accounts of at most 8 digits that method 13 accepts as entered and shifted by two places.
std::vector<std::string> BothFormsValid13(std::size_t count) {
  // Walks upward from 1000000 in steps of 7, zero-padded to ten digits, and keeps a number only
  // when both it and its two-place left shift (first two digits dropped, 00 appended) pass
  // Scheme13.
  std::vector<std::string> out;
  for (int v = 1000000; out.size() < count; v += 7) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%010d", v);
    const std::string n = buf;
    if (Scheme13(n) && Scheme13(n.substr(2) + "00")) out.push_back(n);
  }
  return out;
}

// --- The fixture data set ------------------------------------------------------------------

BbLine Bank(const std::string& code, const std::string& method, const std::string& bic) {
  BbLine b;
  b.code = code;
  b.method = method;
  b.bic = bic;
  b.name = "Testbank " + code;
  b.shortName = "Testbank " + code;
  return b;
}

struct Fixture {
  TempDir dir;
  std::unique_ptr<BankData> data;
  // Two such accounts: the first gives the ambiguous method 13 case, the second is named in the
  // method 13 rule record below, which settles it by shifting.
  std::vector<std::string> both13 = BothFormsValid13(2);
  std::string rangeAccount;  // 6 digits in 100000..199999, valid for method 00

  Fixture() {
    // The first pass already ends: 150000 gives the nine digits 000015000, whose weighted cross
    // sums 5 and 2 give check digit 3, so the account is 0000150003, value 150003, inside
    // 100000..199999.
    for (int v = 150000;; ++v) {
      const std::string nine = "0000" + std::to_string(v).substr(0, 5);
      const std::string a = Method00Valid(nine);
      if (a.substr(4, 1) == "1") {
        rangeAccount = a;
        break;
      }
    }
    // Each bank isolates one feature: an IBAN rule, deletion with and without successor, BICs of 8
    // and 10 characters, methods 00, 09, 13 and C7, or a target of one of the rule records below.
    std::vector<BbLine> banks;
    banks.push_back(Bank("10000001", "09", "PLAINDEBXXX"));
    // Carries the IBAN rule the cases call rule 1, which ends the derivation with kNoIban before
    // any account check.
    BbLine noIban = Bank("10000002", "09", "NOIBDEBBXXX");
    noIban.ibanRule = "000100";
    banks.push_back(noIban);
    BbLine old = Bank("10000003", "09", "OLDBDEBBXXX");
    // Deleted, with 10000004 named as successor: derivations entered here continue at 10000004
    // under method 00 and report kSuccessorUsed.
    old.deletion = '1';
    old.successor = "10000004";
    banks.push_back(old);
    banks.push_back(Bank("10000004", "00", "SUCCDEBBXXX"));
    // Deleted with change mark D and no successor: the cases still expect an IBAN, together with
    // kBankDeleted and kBankDeletedMark.
    BbLine deleted = Bank("10000005", "09", "DELEDEBBXXX");
    deleted.deletion = '1';
    deleted.change = 'D';
    banks.push_back(deleted);
    // The cases expect this 8-character BIC back padded with XXX, and the 10-character one on the
    // next line returned unchanged but flagged kBicMissing.
    banks.push_back(Bank("10000006", "09", "EIGHDEBB"));
    banks.push_back(Bank("10000007", "09", "TENCHARSXX"));
    banks.push_back(Bank("10000008", "13", "THIRDEBBXXX"));
    BbLine c7 = Bank("10000009", "C7", "SEVNDEBBXXX");
    c7.ibanRule = "002000";
    banks.push_back(c7);
    banks.push_back(Bank("10000011", "09", "GARDDEBBXXX"));
    banks.push_back(Bank("10000012", "09", "GARXDEBBXXX"));
    banks.push_back(Bank("10000013", "09", "REPLDEBBXXX"));
    banks.push_back(Bank("10000014", "09", "NOCKDEBBXXX"));
    BbLine range = Bank("10000015", "09", "RANGDEBBXXX");
    range.ibanRule = "003200";
    banks.push_back(range);
    banks.push_back(Bank("10000016", "09", "NINEDEBBXXX"));
    banks.push_back(Bank("10000017", "13", "METHDEBBXXX"));
    BbLine r47 = Bank("10000018", "09", "FRTYDEBBXXX");
    r47.ibanRule = "004700";
    banks.push_back(r47);
    banks.push_back(Bank("12341100", "09", "DIRCDEBBXXX"));

    // One record per line in key=value form; each names a bank above, a bank-code pattern, a rule
    // number or a method, and the case names below say which record they exercise.
    const std::string rules =
        "bank=10000001 from=5000000000 to=5999999999 flags=RfNoIban|RfShift2\n"
        "bank=10000011 new-bank=10000011 guard=09 flags=RfNoIban|RfGuardedNoIban bic=GUARDEBBXXX from=0 to=9999999999\n"
        "bank=10000012 new-bank=10000011 guard=09 flags=RfGuardedNoIban from=0 to=9999999999\n"
        "bank=10000013 new-bank=10000004 flags=RfReplaceBank from=0 to=9999999999\n"
        "bank=10000014 from=1111 to=1111 flags=RfNoCheck new-account=2222\n"
        "bank=10000016 from=0 to=9999999999 bic=NINECHARS\n"
        "pattern=????411?? from=0 to=9999999999 bic=PATTDEFFXXX\n"
        "rule=32 flags=RfLengthBound class=6 from=1 to=0\n"
        "bank=10000099 new-bank=10000004 flags=RfRangeBank from=100000 to=199999\n"
        "method=13 from=" + std::to_string(std::stoll(both13[1])) + " to=" + std::to_string(std::stoll(both13[1])) +
        " flags=RfSubShift2\n";
    // Writes the bank file, the rule text and one Austrian bank line into the temporary directory
    // and returns the bank data built from them; the Austrian tests depend on that line.
    data = testing::BuildFixtureData(dir, BbFile(banks), rules, "12000;Bank Austria;1020;Wien;BKAUATWWXXX\n");
  }
};

// A function-local static, so the fixture is built on first use, and the language guarantees this
// first initialization runs only once even when threads race for it; every test shares it.
Fixture& Data() {
  static Fixture f;
  return f;
}

// Each call uses a fresh context and result; the default data argument is evaluated at every call,
// so it reaches the shared fixture only when first needed.
DerivationResult Derive(const std::string& bank, const std::string& account, std::uint8_t home = kHomeGermany,
                        BankData* data = Data().data.get()) {
  DeriveContext ctx;
  ctx.data = data;
  ctx.country.homeCountry = home;
  DerivationResult r;
  DeriveIban(ctx, bank, account, r);
  return r;
}

// Expected outcome of one derivation; the IBAN itself is not written out but recomputed by
// ExpectedIban from ibanBank and ibanAccount.
struct Case {
  std::string name;
  std::string bank;
  std::string account;
  std::uint64_t status;
  std::string code;
  std::string ibanBank;  // empty: no IBAN
  std::string ibanAccount;
  std::string bic;
  std::string accountOut;
  std::string bankOut;
  std::uint64_t ruleFlags = 0;
};

// A function rather than a constant table, because some accounts are computed from the fixture and
// from method 00. The second row shows trimming and padding: " 10000001 " and " 42" give 10000001
// and 0000000042, and account 0 becomes 0000000000.
std::vector<Case> Cases() {
  Fixture& f = Data();
  const std::string ok00 = Method00Valid("123456789");
  const std::string bad00 = Method00Invalid("123456789");
  return {
      {"plain", "10000001", "1234567890", 0, "00", "10000001", "1234567890", "PLAINDEBXXX", "1234567890", "10000001"},
      {"blanks around the bank code", " 10000001 ", " 42", 0, "00", "10000001", "0000000042", "PLAINDEBXXX",
       "0000000042", "10000001"},
      {"IBAN rule 1", "10000002", "1234567890", kNoIban, "12", "", "", "NOIBDEBBXXX", "1234567890", "10000002"},
      {"successor", "10000003", ok00, kSuccessorUsed, "13", "10000004", ok00, "SUCCDEBBXXX", ok00, "10000004"},
      {"successor's method rejects", "10000003", bad00, kSuccessorUsed | kAccountInvalid, "11", "", "",
       "SUCCDEBBXXX", bad00, "10000004"},
      {"unknown bank code", "99999999", "1234567890", kBankUnknown | kBicMissing, "23", "", "", "", "1234567890", ""},
      {"account 0", "10000001", "0", kAccountInvalid, "11", "", "", "PLAINDEBXXX", "0000000000", "10000001"},
      {"deleted without successor", "10000005", "1234567890", kBankDeleted | kBankDeletedMark, "14", "10000005",
       "1234567890", "DELEDEBBXXX", "1234567890", "10000005"},
      {"8-character BIC", "10000006", "1234567890", 0, "00", "10000006", "1234567890", "EIGHDEBBXXX", "1234567890",
       "10000006"},
      {"10-character BIC", "10000007", "1234567890", kBicMissing, "23", "10000007", "1234567890", "TENCHARSXX",
       "1234567890", "10000007"},
      {"method 13 both forms", "10000008", f.both13[0], kAccountAmbiguous, "50", "10000008", f.both13[0],
       "THIRDEBBXXX", f.both13[0], "10000008"},
      {"method 13 extended form", "10000008", "0009091828", kAccountChanged, "00", "10000008", "0909182800",
       "THIRDEBBXXX", "0909182800", "10000008"},
      {"method rule shifts", "10000017", f.both13[1], kAccountChanged, "00", "10000017",
       f.both13[1].substr(2) + "00", "METHDEBBXXX", f.both13[1].substr(2) + "00", "10000017", kRfSubShift2},
      {"IBAN rule 20 with C7", "10000009", "7556837214", kNoIban, "12", "", "", "SEVNDEBBXXX", "7556837214",
       "10000009"},
      {"bank code record forbids", "10000001", "5000000001", kNoIban, "12", "", "", "PLAINDEBXXX", "5000000001",
       "10000001", kRfNoIban | kRfShift2},
      {"guarded record, own bank code", "10000011", "1234567890", kBicFromRule, "00", "10000011", "1234567890",
       "GUARDEBBXXX", "1234567890", "10000011"},
      {"guarded record, other bank code", "10000012", "1234567890", kNoIban, "12", "", "", "GARXDEBBXXX",
       "1234567890", "10000012", kRfGuardedNoIban},
      {"replacement bank code", "10000013", ok00, kBankCodeReplaced | kBankCodeDiffers, "15", "10000004", ok00,
       "SUCCDEBBXXX", ok00, "10000004"},
      {"new account without check", "10000014", "1111", kAccountReplaced | kAccountSubstituted, "01", "10000014",
       "0000002222", "NOCKDEBBXXX", "0000002222", "10000014", kRfNoCheck},
      {"9-character rule BIC", "10000016", "1234567890", 0, "00", "10000016", "1234567890", "NINEDEBBXXX",
       "1234567890", "10000016"},
      {"bank code pattern", "12341100", "1234567890", kBicFromRule, "00", "12341100", "1234567890", "PATTDEFFXXX",
       "1234567890", "12341100"},
      {"range search", "10000015", f.rangeAccount, kBankCodeReplaced | kBankCodeDiffers, "15", "10000004",
       f.rangeAccount, "SUCCDEBBXXX", f.rangeAccount, "10000004"},
      {"length-bound record without range", "10000015", "0000250000", kNoIban, "12", "", "", "RANGDEBBXXX",
       "0000250000", "10000015", kRfLengthBound},
      {"length-bound record, other length", "10000015", "0001250000", 0, "00", "10000015", "0001250000",
       "RANGDEBBXXX", "0001250000", "10000015"},
      {"IBAN rule 47", "10000018", "0012345678", kAccountChanged, "00", "10000018", "1234567800", "FRTYDEBBXXX",
       "1234567800", "10000018"},
  };
}

// SCOPED_TRACE names the case in every failure below; on a status mismatch the message streams
// only how many names BitNames returns.
void ExpectCase(const Case& c, const DerivationResult& r) {
  SCOPED_TRACE(c.name);
  EXPECT_EQ(r.status(), c.status) << BitNames(r.status(), kStatusBitNames).size();
  EXPECT_EQ(r.ResultCode.view(), c.code);
  EXPECT_EQ(r.Iban.str(), c.ibanBank.empty() ? "" : ExpectedIban(c.ibanBank, c.ibanAccount));
  EXPECT_EQ(r.Bic.view(), c.bic);
  EXPECT_EQ(r.Account.view(), c.accountOut);
  EXPECT_EQ(r.BankCode.view(), c.bankOut);
  EXPECT_EQ(r.ruleFlags(), c.ruleFlags);
}

TEST(DeriveIban, CasesOverTheFixtureData) {
  for (const Case& c : Cases()) ExpectCase(c, Derive(c.bank, c.account));
}

// On a successor the entered bank code is kept, while the directory BIC and the method code come
// from 10000004.
TEST(DeriveIban, SuccessorFieldsComeFromTheSuccessor) {
  const std::string ok00 = Method00Valid("123456789");
  const DerivationResult r = Derive("10000003", ok00);
  EXPECT_EQ(r.EnteredBankCode.view(), "10000003");
  EXPECT_EQ(r.DirectoryBic.view(), "SUCCDEBBXXX");
  EXPECT_EQ(r.MethodCode.view(), "00");  // the final check's method
}

// An unknown bank gets no method code but keeps the entered account; with an empty data directory
// or with no data at all every bank is unknown, giving code 23 and no IBAN.
TEST(DeriveIban, UnknownBankAndMissingData) {
  DerivationResult r = Derive("12345678", "1234567890");
  EXPECT_EQ(r.MethodCode.view(), "");
  EXPECT_EQ(r.EnteredAccount.view(), "1234567890");

  TempDir empty;
  BankData none(empty.path());
  for (BankData* data : {&none, static_cast<BankData*>(nullptr)}) {
    r = Derive("10000001", "1234567890", kHomeGermany, data);
    EXPECT_EQ(r.status(), kBankUnknown | kBicMissing);
    EXPECT_EQ(r.ResultCode.view(), "23");
    EXPECT_EQ(r.Iban.view(), "");
  }
}

// The caller sees the entry the derivation ended with; a stale entry left in the context by an
// earlier derivation never changes the next result.
TEST(DeriveIban, KeepsTheBankRecordForTheCaller) {
  const std::string ok00 = Method00Valid("123456789");
  struct BankCase {
    const char* name;
    std::string bank;
    std::string account;
    std::uint8_t home;
    std::int32_t bankCode;  // 0: all zero
  };
  const BankCase cases[] = {
      {"plain", "10000001", "1234567890", kHomeGermany, 10000001},
      {"successor", "10000003", ok00, kHomeGermany, 10000004},
      {"replacement", "10000013", ok00, kHomeGermany, 10000004},
      {"IBAN rule 1", "10000002", "1234567890", kHomeGermany, 10000002},
      {"unknown", "99999999", "1234567890", kHomeGermany, 0},
      {"Austrian", "12000", "1", kHomeAustria, 12000},
      {"Austrian unknown", "54321", "1", kHomeAustria, 0},
  };
  const BankRecord zero{};
  for (const BankCase& c : cases) {
    SCOPED_TRACE(c.name);
    const DerivationResult fresh = Derive(c.bank, c.account, c.home);
    DeriveContext ctx;
    ctx.data = Data().data.get();
    DerivationResult r;
    // A derivation through 10000002 first, so the context holds another bank's record; the ASSERT
    // makes sure it really does before the tested call.
    DeriveIban(ctx, "10000002", "1", r);  // leaves another bank (with IBAN rule 1) behind
    ASSERT_EQ(ctx.bank.BankCode.get(), 10000002);
    ctx.country.homeCountry = c.home;
    DeriveIban(ctx, c.bank, c.account, r);
    // r still holds the first derivation's result, so this byte comparison also shows that
    // DeriveIban overwrites every field of it.
    EXPECT_EQ(std::memcmp(&r, &fresh, sizeof r), 0);
    EXPECT_EQ(ctx.bank.BankCode.get(), c.bankCode);
    // For an unknown bank the whole record must be zero, not just its code; otherwise the name
    // shows whose record was kept, such as the successor 10000004 when 10000003 was entered.
    if (c.bankCode == 0) {
      EXPECT_EQ(std::memcmp(&ctx.bank, &zero, sizeof zero), 0);
    } else {
      const std::string name = c.home == kHomeAustria ? "Bank Austria" : "Testbank " + std::to_string(c.bankCode);
      EXPECT_EQ(ctx.bank.BankName.str(), name);
    }
  }
}

TEST(DeriveIban, RuleOneEndsBeforeTheCheck) {
  // The rule of bank 10000002 ends the derivation before the method is noted, so method code and
  // check detail stay empty while EnteredRule records 1.
  const DerivationResult r = Derive("10000002", "1234567890");
  EXPECT_EQ(r.MethodCode.view(), "");  // the derivation ended before the method was noted
  EXPECT_EQ(r.CheckDetail, 0);
  EXPECT_EQ(r.EnteredRule.get(), 1);
}

TEST(DeriveIban, AustrianBranch) {
  // Bank code 12000 and the 11-digit account 12345678901 form the BBAN directly, read after the
  // country code and check digits: 1200012345678901.
  DerivationResult r = Derive("12000", "12345678901", kHomeAustria);
  EXPECT_EQ(r.Bic.view(), "BKAUATWWXXX");
  EXPECT_EQ(r.Iban.view().substr(0, 2), "AT");
  EXPECT_EQ(r.Iban.view().substr(4), "1200012345678901");
  EXPECT_EQ(r.ResultCode.view(), "00");
  EXPECT_EQ(r.status(), 0u);

  // Leading zeros are stripped from 0054321 and account 1 is padded to eleven digits, so the BBAN
  // is 54321 followed by 00000000001.
  r = Derive("0054321", "1", kHomeAustria);  // unknown: an IBAN all the same, no BIC
  EXPECT_EQ(r.BankCode.view(), "54321");
  EXPECT_EQ(r.Bic.view(), "");
  EXPECT_EQ(r.Iban.view().substr(4), "5432100000000001");
  EXPECT_EQ(r.ResultCode.view(), "00");
}

TEST(DeriveIban, BadInputNeverCrashes) {
  // All 64 pairs of these eight malformed inputs, among them empty, non-digit, overlong and signed
  // values and control characters, must still give a two-character result code and an IBAN of at
  // most 35 characters.
  const std::string inputs[] = {"", "abc", std::string(30, '9'), "\xE4\xF6\xFC", "1234567890123", " ", "-1", "\t\r\n"};
  for (const auto& bank : inputs) {
    for (const auto& account : inputs) {
      const DerivationResult r = Derive(bank, account);
      EXPECT_EQ(r.ResultCode.length, 2);
      EXPECT_LE(r.Iban.length, 35);
    }
  }
}

TEST(DeriveIban, TwoThreadsGiveTheSameResultsAsOne) {
  // Expected values come from one thread over the shared fixture; then two threads share a second
  // BankData opened on the fixture's output directory, 50 rounds each, and every result must match
  // the serial one for index i modulo the case count.
  const std::vector<Case> cases = Cases();
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    const DerivationResult r = Derive(c.bank, c.account);
    // Keeping the raw bytes lets a plain string comparison catch a difference in any field.
    expected.emplace_back(reinterpret_cast<const char*>(&r), sizeof r);
  }
  BankData shared(Data().dir / "out");
  auto worker = [&](std::vector<std::string>& out) {
    for (int round = 0; round < 50; ++round) {
      for (const Case& c : cases) {
        const DerivationResult r = Derive(c.bank, c.account, kHomeGermany, &shared);
        out.emplace_back(reinterpret_cast<const char*>(&r), sizeof r);
      }
    }
  };
  std::vector<std::string> a, b;
  std::thread t1(worker, std::ref(a));
  std::thread t2(worker, std::ref(b));
  t1.join();
  t2.join();
  ASSERT_EQ(a.size(), cases.size() * 50);
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i], expected[i % cases.size()]) << cases[i % cases.size()].name;
    EXPECT_EQ(b[i], expected[i % cases.size()]) << cases[i % cases.size()].name;
  }
}

TEST(DeriveIban, ExplainsWhatHappened) {
  DeriveContext ctx;
  ctx.data = Data().data.get();
  TraceLog log;
  ctx.trace = &log;
  DerivationResult r;
  // A replacement-bank derivation must log each decision: the lookup, the matching record, its
  // flag, the status bit, the final method and the result code.
  DeriveIban(ctx, "10000013", Method00Valid("123456789"), r);
  std::string all;
  for (const auto& s : log.steps) all += s + "\n";
  EXPECT_NE(all.find("bank \"10000013\" found"), std::string::npos) << all;
  EXPECT_NE(all.find("bank code record matches"), std::string::npos) << all;
  EXPECT_NE(all.find("RfReplaceBank"), std::string::npos) << all;
  EXPECT_NE(all.find("status BankCodeReplaced set"), std::string::npos) << all;
  EXPECT_NE(all.find("final account check: method 00"), std::string::npos) << all;
  EXPECT_NE(all.find("result code 15"), std::string::npos) << all;

  // Without a trace the same derivation gives the same result.
  DerivationResult quiet;
  ctx.trace = nullptr;
  DeriveIban(ctx, "10000013", Method00Valid("123456789"), quiet);
  EXPECT_EQ(std::memcmp(&r, &quiet, sizeof r), 0);
}

// The dialogs explain in German: the same steps as in English, none of them left in English.
TEST(DeriveIban, ExplainsInGermanForTheDialogs) {
  DeriveContext ctx;
  ctx.data = Data().data.get();
  TraceLog english;
  TraceLog german(TraceLanguage::kGerman);
  DerivationResult r;
  ctx.trace = &english;
  DeriveIban(ctx, "10000013", Method00Valid("123456789"), r);
  ctx.trace = &german;
  DeriveIban(ctx, "10000013", Method00Valid("123456789"), r);
  // Both languages must log the same number of steps, so the German log is a translation with no
  // step added or dropped.
  ASSERT_EQ(german.steps.size(), english.steps.size());
  std::string all;
  for (const auto& s : german.steps) all += s + "\n";
  EXPECT_NE(all.find("Bankleitzahl \"10000013\" gefunden"), std::string::npos) << all;
  EXPECT_NE(all.find("Bankleitzahl-Datensatz trifft zu"), std::string::npos) << all;
  EXPECT_NE(all.find("Status BankCodeReplaced gesetzt: Regeldatensatz ersetzt die Bankleitzahl"), std::string::npos) << all;
  // The literal is split after each hex escape, because a following hex letter such as e or f
  // would otherwise be read as part of the escape.
  EXPECT_NE(all.find("abschlie\xdf" "ende Kontopr\xfc" "fung: Pr\xfc" "fverfahren 00"), std::string::npos) << all;
  EXPECT_NE(all.find("Ergebniscode 15"), std::string::npos) << all;
  // Fragments of the English messages; none of them may appear anywhere in the German log.
  for (const char* word : {" found", "status ", " set:", " matches", "account check", "result code", " gives "})
    EXPECT_EQ(all.find(word), std::string::npos) << word << "\n" << all;
}

}  // namespace
}  // namespace tessaro
