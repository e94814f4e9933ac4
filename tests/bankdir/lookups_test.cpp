/*
 * Runs the lookups over small data sets: BuildFixture writes a bank file, an Austrian CSV and
 * optionally countries, rules and validity dates, then runs mkdata::Build into dir/out, which
 * BankData reads. Tests cover FindBank and BicForBankCode, the sequence digits of branches,
 * BankCodeText, ReadValidity, LoadCountryTable and ScanByPrefix. Some tests write fileblocks
 * directly with isam::FileblockWriter, to get data the builder does not write. Others damage a
 * built set and check that BankData refuses both files at once. It also keeps a failed open until
 * a new BankData is made, and serves several threads without being opened first.
 */
#include "bankdir/lookups.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "bankdir/bank_fixture.hpp"
#include "bankdir/keys.hpp"
#include "isam/fileblock_writer.hpp"
#include "mkdata.hpp"
#include "support/dates.hpp"

namespace tessaro {
namespace {

using testing::BbFile;
using testing::BbLine;
using testing::TempDir;
using testing::WriteFile;

const CountryContext kGermany{kHomeGermany};
const CountryContext kAustria{kHomeAustria};

// Fifteen entries: the main entry of 10070000 with method 63 and rule "002002", ten BIC-less
// branches named "Filiale 1" to "Filiale 10", an entry with an eight-character BIC and method C7,
// a deleted entry pointing to a successor, that successor, and an entry with change code 'D' and a
// blank BIC.
std::vector<BbLine> FixtureBanks() {
  std::vector<BbLine> lines;
  BbLine main;
  main.code = "10070000";
  main.name = "Deutsche Bank";
  main.place = "Berlin";
  main.shortName = "Deutsche Bank Berlin";
  main.bic = "DEUTDEBBXXX";
  main.method = "63";
  main.ibanRule = "002002";
  lines.push_back(main);
  // Ten branches: the first eight get sequence digits 2 to 9.
  for (int i = 1; i <= 10; ++i) {
    BbLine branch = main;
    branch.merkmal = '2';
    branch.bic = "";
    branch.place = "Filiale " + std::to_string(i);
    lines.push_back(branch);
  }
  BbLine eight;
  eight.code = "30010001";
  eight.name = "Beispielbank D\xFCsseldorf";
  eight.place = "D\xFCsseldorf";
  eight.bic = "BSPLDED1";
  eight.method = "C7";
  lines.push_back(eight);
  BbLine successor;
  successor.code = "44060001";
  successor.bic = "GENODEM1VAD";
  successor.change = 'M';
  successor.deletion = '1';
  successor.successor = "44060002";
  successor.ibanRule = "000100";
  lines.push_back(successor);
  BbLine named;  // the successor itself: every successor is in the file
  named.code = "44060002";
  named.bic = "GENODEM1VND";
  lines.push_back(named);
  BbLine deleted;
  deleted.code = "44060004";
  deleted.bic = "";
  deleted.change = 'D';
  lines.push_back(deleted);
  return lines;
}

// Builds the fixture with the data builder; countries and rules are optional sources.
bool BuildFixture(const TempDir& dir, const std::string& countries, const std::string& rules,
                  bool validity = true) {
  WriteFile(dir / "banks.txt", BbFile(FixtureBanks()));
  // The first line starts with '#'; the one Austrian bank lies in Wien here.
  WriteFile(dir / "at.csv", "# bank code;name;postal code;place;BIC\n12000;UniCredit Bank Austria AG;1020;Wien;BKAUATWWXXX\n");
  mkdata::BuildOptions o;
  o.blzPath = dir / "banks.txt";
  o.blzAtPath = dir / "at.csv";
  if (!countries.empty()) {
    WriteFile(dir / "countries.csv", "code;name_de;iban_length;sepa;example_iban\n" + countries);
    o.countriesPath = dir / "countries.csv";
  }
  if (!rules.empty()) {
    WriteFile(dir / "rules.txt", rules);
    o.rulesPath = dir / "rules.txt";
  }
  // Without validity the dates stay unset, which ReadValidity's test uses to get a set without a
  // validity record.
  if (validity) {
    o.validFrom = DateFromCivil(2025, 6, 9);
    o.validUntil = DateFromCivil(2025, 9, 7);
  }
  o.outDir = dir / "out";
  mkdata::BuildReport report;
  const bool ok = mkdata::Build(o, report);
  // EXPECT rather than ASSERT because gtest's ASSERT only works in functions returning void;
  // callers ASSERT on the result instead.
  EXPECT_TRUE(ok) << report.error;
  return ok;
}

TEST(FindBank, ReadsTheEntryAndCompletesTheBic) {
  TempDir dir;
  ASSERT_TRUE(BuildFixture(dir, "", ""));
  BankData data(dir / "out");
  BankRecord r;
  ASSERT_TRUE(FindBank(data, kGermany, "10070000", r));
  EXPECT_EQ(r.BankCode.get(), 10070000);
  EXPECT_EQ(r.BankName.view(), "Deutsche Bank");
  EXPECT_EQ(r.Place.view(), "Berlin");  // sequence 1 is the main entry, not a branch
  EXPECT_EQ(r.MethodCode.view(), "63");
  EXPECT_EQ(r.MethodNumber.get(), 63);
  EXPECT_EQ(r.IbanRule.get(), 20);       // "002002": rule 20, version 02
  EXPECT_EQ(r.Bic.view(), "DEUTDEBBXXX");  // 11 characters come back unchanged

  ASSERT_TRUE(FindBank(data, kGermany, "30010001", r));
  // An eight-character BIC is completed with "XXX" to eleven; the stored text stays eight
  // characters long.
  EXPECT_EQ(r.Bic.view(), "BSPLDED1XXX");
  EXPECT_EQ(r.Place.view(), "D\xFC" "sseldorf");
  EXPECT_EQ(r.MethodNumber.get(), 179);  // C7
  EXPECT_EQ(BicForBankCode(data, kGermany, "30010001"), "BSPLDED1");  // as stored

  ASSERT_TRUE(FindBank(data, kGermany, "44060001", r));
  EXPECT_EQ(r.SuccessorBankCode.get(), 44060002);
  EXPECT_EQ(r.DeletionFlag, 1);
  EXPECT_EQ(r.ChangeCode, 'M');
  EXPECT_EQ(r.IbanRule.get(), 1);
  ASSERT_TRUE(FindBank(data, kGermany, "44060004", r));
  EXPECT_EQ(r.ChangeCode, 'D');
  EXPECT_EQ(r.Bic.view(), "");  // a blank BIC stays empty
}

TEST(FindBank, NotFoundZeroesTheRecordUnavailableLeavesIt) {
  TempDir dir;
  ASSERT_TRUE(BuildFixture(dir, "", ""));
  BankData data(dir / "out");
  const BankRecord zero{};
  BankRecord r;
  // Every byte is set to 0xAB first, so any byte the lookup fails to clear would show. The codes
  // are an absent code, a non-number, an empty code and an Austrian code asked under Germany.
  for (const char* code : {"10070001", "1007000A", "", "12000"}) {
    std::memset(&r, 0xAB, sizeof r);
    EXPECT_FALSE(FindBank(data, kGermany, code, r)) << code;
    EXPECT_EQ(std::memcmp(&r, &zero, sizeof r), 0) << code;
    EXPECT_EQ(BicForBankCode(data, kGermany, code), "");
  }
  BankData missing(dir / "nowhere");
  std::memset(&r, 0xAB, sizeof r);
  EXPECT_FALSE(FindBank(missing, kGermany, "10070000", r));
  // 0xABAB is two 0xAB bytes: an unavailable data set leaves the record untouched instead of
  // zeroing it.
  EXPECT_EQ(r.IbanRule.get(), 0xABAB);  // left as it was
}

TEST(FindBank, TheCountryByteSelectsTheEntry) {
  TempDir dir;
  ASSERT_TRUE(BuildFixture(dir, "", ""));
  BankData data(dir / "out");
  BankRecord r;
  ASSERT_TRUE(FindBank(data, kAustria, "12000", r));
  EXPECT_EQ(r.Country, kBankCountryAustria);
  EXPECT_EQ(r.Bic.view(), "BKAUATWWXXX");
  EXPECT_FALSE(FindBank(data, kAustria, "10070000", r));
  EXPECT_FALSE(FindBank(data, kGermany, "12000", r));
}

// A BIC stored with trailing blanks (as other builders may write it) comes back trimmed and
// completed; BicForBankCode gives the stored text.
TEST(FindBank, BicWithTrailingBlanksIsTrimmedThenCompleted) {
  // One hand-written bank record with a blanked BIC, next to an empty four-key reference database,
  // because BankData refuses a set without its reference files.
  TempDir dir;
  isam::FileblockWriter w(2, sizeof(BankRecord));
  BankRecord stored;
  std::memset(&stored, 0, sizeof stored);
  stored.BankCode.set(50010517);
  stored.Bic.assign("INGDDEFF   ");
  w.AddKey(1, BankDirectoryKey1(0, "50010517", 1), w.AddRecord(std::string_view(reinterpret_cast<const char*>(&stored), sizeof stored)));
  std::string error;
  ASSERT_TRUE(w.WriteFiles(dir / "BLZ.DAT", dir / "BLZ.IDX", error)) << error;
  ASSERT_TRUE(isam::FileblockWriter(4, 0).WriteFiles(dir / "Sepa_Mini.dat", dir / "Sepa_Mini.idx", error)) << error;
  BankData data(dir.path());
  BankRecord r;
  ASSERT_TRUE(FindBank(data, kGermany, "50010517", r));
  EXPECT_EQ(r.Bic.view(), "INGDDEFFXXX");
  EXPECT_EQ(BicForBankCode(data, kGermany, "50010517"), "INGDDEFF   ");
}

TEST(BankDirectory, BranchesGetSequenceDigitsTwoToNineAndAllHavePlaceKeys) {
  TempDir dir;
  ASSERT_TRUE(BuildFixture(dir, "", ""));
  BankData data(dir / "out");
  const isam::Fileblock* fb = data.BankDirectory();
  ASSERT_NE(fb, nullptr);
  BankRecord r;
  RecordRef ref = 0;
  // Sequence n holds branch n - 1: the main entry takes sequence 1, so "Filiale 1" to "Filiale 8"
  // hold sequences 2 to 9.
  for (int sequence = 2; sequence <= 9; ++sequence) {
    ASSERT_TRUE(isam::FindKey(*fb, 1, BankDirectoryKey1(0, "10070000", sequence), ref)) << sequence;
    ASSERT_TRUE(isam::GetRecord(*fb, ref, &r, sizeof r));
    EXPECT_EQ(r.Place.view(), "Filiale " + std::to_string(sequence - 1));
  }
  std::string_view key;
  isam::Cursor c;
  // "Filiale 10" has no key 1 entry but is still reached through the place key.
  ASSERT_TRUE(isam::SearchKey(*fb, c, 2, BankDirectoryKey2(0, "Filiale 10"), key, ref));
  EXPECT_EQ(key, BankDirectoryKey2(0, "Filiale 10"));
  ASSERT_TRUE(isam::GetRecord(*fb, ref, &r, sizeof r));
  EXPECT_EQ(r.BankCode.get(), 10070000);
  // 1 main entry and 8 branches in key 1 for this code, plus the other entries; all in key 2.
  EXPECT_EQ(fb->KeyEntries(1), fb->RecordCount() - 2);
  EXPECT_EQ(fb->KeyEntries(2), fb->RecordCount());
}

TEST(BankCodeText, PlacesByHomeCountry) {
  // German codes are right-aligned in eight places, Austrian ones in five.
  EXPECT_EQ(BankCodeText(kGermany, 10070000), "10070000");
  EXPECT_EQ(BankCodeText(kGermany, 1234), "    1234");
  EXPECT_EQ(BankCodeText(kAustria, 12000), "12000");
  EXPECT_EQ(BankCodeText(kAustria, 123), "  123");
  // A successor code from damaged data: too wide for the places, or negative.
  EXPECT_EQ(BankCodeText(kGermany, 123456789), "$$$$$$$$");
  EXPECT_EQ(BankCodeText(kAustria, -12), "  -12");
}

TEST(ReadValidity, CopiesTheDatesOrLeavesTheOutput) {
  TempDir dir;
  ASSERT_TRUE(BuildFixture(dir, "", ""));
  BankData data(dir / "out");
  ValidityRecord v{};
  ReadValidity(data, v);
  EXPECT_EQ(v.ValidFrom.get(), DateFromCivil(2025, 6, 9));
  EXPECT_EQ(v.ValidUntil.get(), DateFromCivil(2025, 9, 7));

  TempDir none;
  ASSERT_TRUE(BuildFixture(none, "", "", false));
  BankData noValidity(none / "out");
  ValidityRecord w;
  // Marker values: when there is no validity record, or no directory at all, ReadValidity must
  // leave them as they were.
  w.ValidFrom.set(7);
  w.ValidUntil.set(8);
  ReadValidity(noValidity, w);
  EXPECT_EQ(w.ValidFrom.get(), 7);
  BankData missing(none / "nowhere");
  ReadValidity(missing, w);
  EXPECT_EQ(w.ValidUntil.get(), 8);
}

TEST(LoadCountryTable, SortsByFoldedNames) {
  TempDir dir;
  // UTF-8 in the source; in file order the names are not sorted.
  ASSERT_TRUE(BuildFixture(dir,
                           "PL;Polen;28;1;PL61109010140000071219812874\n"
                           "OM;Oman;23;0;OM810180000001299123456\n"
                           "AT;\xC3\x96sterreich;20;1;AT611904300234573201\n"
                           "OC;Ochsenland;20;0;OC00TEST\n"
                           "NO;Norwegen;15;1;NO9386011117947\n"
                           "GQ;\xC3\x84quatorialguinea;27;0;GQ00TEST\n",
                           ""));
  BankData data(dir / "out");
  CountryTable table;
  LoadCountryTable(data, table);
  const std::vector<std::string> expected = {"\xC4quatorialguinea", "Norwegen", "Ochsenland", "\xD6sterreich",
                                             "Oman", "Polen"};
  ASSERT_EQ(table.UsedCount(), 6);
  // Slots are numbered from 1, so expected[i] sits in slot i + 1.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(table.slot(i + 1).CountryName.view(), expected[static_cast<std::size_t>(i)]);
  EXPECT_EQ(table.slot(4).CountryCode.view(), "AT");
  EXPECT_EQ(table.slot(4).IbanLength, 20);
  EXPECT_EQ(table.slot(4).SepaMember, 1);
  EXPECT_EQ(table.slot(4).IbanExample.view(), "AT611904300234573201");
  // The code is found case-insensitively here and gives the slot number.
  EXPECT_EQ(FindCountry(table, "at", true), 4);

  BankData missing(dir / "nowhere");
  // A load from a missing directory clears a table that was loaded before.
  LoadCountryTable(missing, table);
  EXPECT_EQ(table.UsedCount(), 0);
}

TEST(LoadCountryTable, KeepsTheFirst120RecordsInKeyOrder) {
  TempDir dir;
  ASSERT_TRUE(BuildFixture(dir, "", ""));
  // A reference database from elsewhere with 130 countries (the builder refuses more than 120);
  // row i is named "Land <131 - i>", so the first 120 rows are Land 130 .. Land 011.
  isam::FileblockWriter reference(4, 0);
  RefRecord record;
  for (int i = 1; i <= 130; ++i) {
    // Two-letter codes AA to AZ, then BA onward, so all 130 codes differ.
    const char code[] = {static_cast<char>('A' + (i - 1) / 26), static_cast<char>('A' + (i - 1) % 26), 0};
    char name[16];
    std::snprintf(name, sizeof name, "Land %03d", 131 - i);
    NewRefRecord(record, kCountryRecordType);
    SetCountry(record, MakeCountryEntry(code, name, 20, false, "XX00"));
    const RecordRef ref = reference.AddRecord(
        std::string_view(reinterpret_cast<const char*>(&record), RefRecordStoredLength(record.RecordType)));
    // Adds each non-empty key 1 to 4, as the builder does; country records only get key 1, the
    // type byte alone.
    for (int k = 1; k <= 4; ++k)
      if (const std::string key = RefRecordKey(record, k); !key.empty()) reference.AddKey(k, key, ref);
  }
  // Overwrites the reference database of the built set under its own file names.
  const std::string base = dir / "out" + "/" + kReferenceDbName + ".";
  std::string error;
  ASSERT_TRUE(reference.WriteFiles(base + kReferenceDbDataExt, base + kReferenceDbIndexExt, error)) << error;

  BankData data(dir / "out");
  CountryTable table;
  LoadCountryTable(data, table);
  // All country keys are equal, so key order is file order: rows 1 to 120 (Land 130 down to Land
  // 011) are kept, rows 121 to 130 (Land 010 to Land 001) are dropped, then the kept ones are
  // sorted by name.
  EXPECT_EQ(table.UsedCount(), 120);
  EXPECT_EQ(table.slot(1).CountryName.view(), "Land 011");
  EXPECT_EQ(table.slot(120).CountryName.view(), "Land 130");
}

// The numbers in the comments below refer to these records; records 4, 5 and 7 have no bank code,
// so they get no key 1 entry.
constexpr const char* kRules =
    "# rule records for the walks\n"
    "bank=10070000 flags=RfNoIban rule=20\n"     // 1
    "bank=10070000 method=63\n"                  // 2
    "bank=10070001\n"                            // 3
    "pattern=?1007????\n"                        // 4
    "pattern=?100\n"                             // 5: too short for key 3
    "bank=10050000 rule=1\n"                     // 6: rule 1 has no key 4
    "method=63 rule=20 bic=ABCDEFGH\n";          // 7

// Visits a walk and lists the bank code, method code and rule number of each record.
std::vector<std::string> Visit(BankData& data, int keyNumber, const std::string& start, std::size_t prefix,
                               std::size_t stopAfter = 100) {
  std::vector<std::string> seen;
  ScanByPrefix(data, keyNumber, start, prefix, [&](const RefRecord& record) {
    const RuleRecord r = ToRuleRecord(record);
    seen.push_back(std::to_string(r.BankCode.get()) + "/" + std::string(r.MethodCode.view()) + "/" +
                   std::to_string(r.IbanRule.get()));
    return seen.size() < stopAfter;
  });
  return seen;
}

TEST(ScanByPrefix, WalksExactlyThePrefixInKeyOrder) {
  TempDir dir;
  ASSERT_TRUE(BuildFixture(dir, "DE;Deutschland;22;1;DE89370400440532013000\n", kRules));
  BankData data(dir / "out");
  RuleRecord probe = NewRuleRecord();
  probe.BankCode.set(10070000);
  // Key 1 of a rule with bank code 10070000 is type byte 5 followed by "10070000", nine bytes,
  // hence prefix 9, which leaves out record 3 (10070001).
  const std::string bankKey = RefRecordKey(ToRefRecord(probe), 1);
  using V = std::vector<std::string>;
  EXPECT_EQ(Visit(data, 1, bankKey, 9), (V{"10070000//20", "10070000/63/0"}));
  EXPECT_EQ(Visit(data, 1, bankKey, 9, 1), (V{"10070000//20"}));  // the action stops the walk
  probe.BankCode.set(10000000);
  // With prefix 1 only the type byte must match, so the walk runs from 10000000 to the end of the
  // rule records in key 1: records 6, 1, 2 and 3.
  EXPECT_EQ(Visit(data, 1, RefRecordKey(ToRefRecord(probe), 1), 1),
            (V{"10050000//1", "10070000//20", "10070000/63/0", "10070001//0"}));
  // Method 63 appears in records 2 and 7.
  EXPECT_EQ(Visit(data, 2, "\x05" "63", 3), (V{"10070000/63/0", "0/63/20"}));
  // Only record 4 has a key 3; record 5's pattern is too short.
  EXPECT_EQ(Visit(data, 3, "\x05?", 2), (V{"0//0"}));
  probe.IbanRule.set(20);
  // Rule 20 is in records 1 and 7; record 6's rule 1 has no key 4.
  EXPECT_EQ(Visit(data, 4, RefRecordKey(ToRefRecord(probe), 4), 3), (V{"10070000//20", "0/63/20"}));
  EXPECT_EQ(Visit(data, 1, "", 9), V{});           // a start key shorter than the prefix
  EXPECT_EQ(Visit(data, 1, "\x05" "99", 3), V{});  // nothing with that prefix
  BankData missing(dir / "nowhere");
  EXPECT_EQ(Visit(missing, 1, bankKey, 9), V{});
}

// A data set whose directory and reference database are copied from `from`, then changed.
void CopyDataSet(const std::string& from, const std::string& to) {
  std::filesystem::create_directories(to);
  for (const char* name : {"BLZ.DAT", "BLZ.IDX", "Sepa_Mini.dat", "Sepa_Mini.idx"})
    std::filesystem::copy_file(from + "/" + name, to + "/" + name, std::filesystem::copy_options::overwrite_existing);
}

// The bank directory and the reference database are one data set: when either is missing or
// damaged, nothing is found at all (a missing reference database would otherwise drop its
// "no IBAN" records silently), and the problem names the file and what is wrong with it.
TEST(BankData, EitherFileblockMissingOrDamagedMakesTheWholeSetUnavailable) {
  TempDir dir;
  ASSERT_TRUE(BuildFixture(dir, "DE;Deutschland;22;1;DE89370400440532013000\n", kRules));
  TempDir other;
  // Built from other rules, so its Sepa_Mini.idx belongs to a different data file.
  ASSERT_TRUE(BuildFixture(other, "", "bank=10070000\n"));
  const std::string good = dir / "out";
  const auto halve = [](const std::string& path) {
    const std::string bytes = testing::ReadFile(path);
    WriteFile(path, bytes.substr(0, bytes.size() / 2));
  };
  struct Case {
    const char* problem;
    std::function<void(const std::string&)> damage;
  };
  const std::vector<Case> cases = {
      {"Sepa_Mini.dat is missing", [](const std::string& d) { std::filesystem::remove(d + "/Sepa_Mini.dat"); }},
      {"Sepa_Mini.idx is missing", [](const std::string& d) { std::filesystem::remove(d + "/Sepa_Mini.idx"); }},
      {"Sepa_Mini.dat has the wrong size (truncated?)", [&](const std::string& d) { halve(d + "/Sepa_Mini.dat"); }},
      {"Sepa_Mini.dat has the wrong size (truncated?)", [](const std::string& d) { WriteFile(d + "/Sepa_Mini.dat", ""); }},
      {"Sepa_Mini.dat is not a fileblock of this format",
       [](const std::string& d) { WriteFile(d + "/Sepa_Mini.dat", "# rule records\n"); }},
      {"Sepa_Mini.idx is the index of another data file",
       [&](const std::string& d) { std::filesystem::copy_file(other / "out/Sepa_Mini.idx", d + "/Sepa_Mini.idx",
                                                               std::filesystem::copy_options::overwrite_existing); }},
      {"BLZ.IDX is damaged or truncated (bad checksum)",
       [&](const std::string& d) {
         std::string bytes = testing::ReadFile(d + "/BLZ.IDX");
         // Flips one bit near the end of the index, which the checksum has to catch.
         bytes[bytes.size() - 3] = static_cast<char>(bytes[bytes.size() - 3] ^ 0x20);
         WriteFile(d + "/BLZ.IDX", bytes);
       }},
      {"the directory does not exist", [](const std::string& d) { std::filesystem::remove_all(d); }},
  };
  for (const Case& c : cases) {
    TempDir work;
    const std::string d = work / "set";
    CopyDataSet(good, d);
    c.damage(d);
    BankData data(d);
    EXPECT_FALSE(data.Open()) << c.problem;
    EXPECT_EQ(data.Problem(), c.problem);
    BankRecord r{};
    EXPECT_FALSE(FindBank(data, kGermany, "10070000", r)) << c.problem;
    RuleRecord probe = NewRuleRecord();
    probe.BankCode.set(10070000);
    EXPECT_EQ(Visit(data, 1, RefRecordKey(ToRefRecord(probe), 1), 9), std::vector<std::string>{}) << c.problem;
  }
  BankData intact(good);
  EXPECT_TRUE(intact.Open());
  EXPECT_EQ(intact.Problem(), "");
}

// A failed open is not tried again for every lookup: the outcome stays until a new BankData.
TEST(BankData, AFailedOpenIsRemembered) {
  TempDir dir;
  ASSERT_TRUE(BuildFixture(dir, "", ""));
  const std::string index = testing::ReadFile(dir / "out/Sepa_Mini.idx");
  // The index is removed before the first lookup, so that lookup's open fails; putting it back
  // does not help the same BankData.
  std::filesystem::remove(dir / "out/Sepa_Mini.idx");
  BankData data(dir / "out");
  BankRecord r{};
  EXPECT_FALSE(FindBank(data, kGermany, "10070000", r));
  WriteFile(dir / "out/Sepa_Mini.idx", index);
  EXPECT_FALSE(FindBank(data, kGermany, "10070000", r));
  EXPECT_EQ(data.Problem(), "Sepa_Mini.idx is missing");
  BankData fresh(dir / "out");
  EXPECT_TRUE(FindBank(fresh, kGermany, "10070000", r));
}

// Records of another length than their layout are refused on open: a short bank directory
// entry would leave the rest of the 132-byte record (the BIC among it) unset.
TEST(BankData, RecordLengthsOfTheLayoutsAreCheckedOnOpen) {
  BankRecord bank{};
  bank.BankCode.set(10070000);
  const std::string entry(reinterpret_cast<const char*>(&bank), sizeof bank);
  RuleRecord rule = NewRuleRecord();
  rule.BankCode.set(10070000);
  // A rule record is stored at RefRecordStoredLength bytes; the messages below show that this is
  // 102, so one byte short gives 101 and one byte long 103.
  const std::string ruleBytes(reinterpret_cast<const char*>(&rule), RefRecordStoredLength(kRuleRecordType));
  struct Case {
    const char* what;
    std::string bankEntry;
    std::vector<std::string> refRecords;
    std::string problem;  // empty: opens
  };
  const std::vector<Case> cases = {
      {"as the builder writes them", entry, {ruleBytes, std::string(7, '\x09')}, ""},
      {"bank entries of 130 bytes", entry.substr(0, 130), {ruleBytes},
       "BLZ.DAT is damaged: its records have 130 bytes, not 132"},
      {"bank entries of 133 bytes", entry + "x", {ruleBytes}, "BLZ.DAT is damaged: its records have 133 bytes, not 132"},
      {"a rule record one byte short", entry, {ruleBytes, ruleBytes.substr(0, ruleBytes.size() - 1)},
       "Sepa_Mini.dat is damaged: record 2 has 101 bytes, which its type does not allow"},
      {"a rule record one byte long", entry, {ruleBytes + '\0'},
       "Sepa_Mini.dat is damaged: record 1 has 103 bytes, which its type does not allow"},
      {"a validity record of rule length", entry, {std::string(6, '\0') + '\x02' + ruleBytes.substr(7)},
       "Sepa_Mini.dat is damaged: record 1 has 102 bytes, which its type does not allow"},
      {"a record without a type byte", entry, {std::string(6, '\0')},
       "Sepa_Mini.dat is damaged: record 1 has 6 bytes, which its type does not allow"},
      {"an unknown type longer than the read buffer", entry, {std::string(6, '\0') + '\x09' + std::string(509, 'x')},
       "Sepa_Mini.dat is damaged: record 1 has 516 bytes, which its type does not allow"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    std::string error;
    // The bank entries are written at the case's own length, so the opener sees records of 130 or
    // 133 bytes.
    isam::FileblockWriter blz(2, static_cast<std::uint32_t>(c.bankEntry.size()));
    blz.AddKey(1, BankDirectoryKey1(0, "10070000", 1), blz.AddRecord(c.bankEntry));
    ASSERT_TRUE(blz.WriteFiles(dir / "BLZ.DAT", dir / "BLZ.IDX", error)) << error;
    isam::FileblockWriter ref(4, 0);
    for (const std::string& record : c.refRecords) ref.AddRecord(record);
    ASSERT_TRUE(ref.WriteFiles(dir / "Sepa_Mini.dat", dir / "Sepa_Mini.idx", error)) << error;
    BankData data(dir.path());
    // Open succeeds exactly when the case expects no problem, and FindBank then agrees.
    EXPECT_EQ(data.Open(), c.problem.empty()) << c.what;
    EXPECT_EQ(data.Problem(), c.problem) << c.what;
    BankRecord r{};
    EXPECT_EQ(FindBank(data, kGermany, "10070000", r), c.problem.empty()) << c.what;
  }
}

TEST(BankData, ManyThreadsShareOneLazilyOpenedDirectory) {
  TempDir dir;
  ASSERT_TRUE(BuildFixture(dir, "", ""));
  BankData data(dir / "out");
  // Each thread writes only its own element, so the counts need no lock.
  std::vector<int> found(4, 0);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < found.size(); ++t) {
    // None of the threads opens the data first, so the first lookups of all four threads meet on
    // the lazy open; each of the 200 lookups per thread must still succeed.
    threads.emplace_back([&, t] {
      BankRecord r;
      for (int i = 0; i < 200; ++i) found[t] += FindBank(data, kGermany, i % 2 ? "10070000" : "30010001", r) ? 1 : 0;
    });
  }
  for (auto& th : threads) th.join();
  for (int n : found) EXPECT_EQ(n, 200);
}

}  // namespace
}  // namespace tessaro
