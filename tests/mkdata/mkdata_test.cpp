/*
 * Checks the mkdata builder. Build turns a Bundesbank fixed-width bank file, rule lines, an
 * Austrian bank CSV and a countries CSV into fileblocks in an output directory, and reports
 * counts, dates, warnings and errors in a BuildReport. Dump writes a fileblock back out as JSON
 * lines, which JsonField picks apart here. Other tests run the tessaro-mkdata executable through
 * the shell. They check its exit status and the last line of stderr, and check that every failed
 * build leaves the output of an earlier successful build unchanged byte for byte. The date helpers
 * for the validity period are checked with worked dates.
 */
#include "mkdata.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bankdir/bank_fixture.hpp"
#include "bankdir/lookups.hpp"
#include "derive/derivation_result.hpp"

namespace tessaro::mkdata {
namespace {

using testing::BbFile;
using testing::BbLine;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// The string value of `"name":"..."` in a JSON line, with \" and \\ undone; "" when absent.
std::string JsonField(const std::string& line, const std::string& name) {
  const std::string tag = "\"" + name + "\":\"";
  const std::size_t at = line.find(tag);
  if (at == std::string::npos) return {};
  std::string value;
  // Copies up to the first unescaped quote. For example, the JSON text "bic":"AB \"CD\"" yields AB
  // "CD".
  for (std::size_t i = at + tag.size(); i < line.size() && line[i] != '"'; ++i) {
    if (line[i] == '\\' && i + 1 < line.size()) ++i;
    value.push_back(line[i]);
  }
  return value;
}

std::vector<std::string> DumpLines(const std::string& dir, const std::string& fileblock) {
  // An anonymous temp file collects Dump's output and is read back after rewinding to the start.
  std::FILE* f = std::tmpfile();
  std::string error;
  EXPECT_TRUE(Dump(dir, fileblock, f, error)) << error;
  std::rewind(f);
  std::vector<std::string> lines;
  char buf[4096];
  while (std::fgets(buf, sizeof buf, f) != nullptr) {
    std::string l(buf);
    if (!l.empty() && l.back() == '\n') l.pop_back();
    lines.push_back(l);
  }
  std::fclose(f);
  return lines;
}

TEST(Mkdata, RuleRecordsRoundTripThroughDump) {
  // Canonical lines: every field, a hex bit without a name, quoting, Windows-1252 letters.
  const std::vector<std::string> canonical = {
      "method=09 bank=10070000 new-bank=10070024 bic=DEUTDEDBBER from=-5 to=9999999999 "
      "flags=RfNoIban|RfReplaceBank|RfSubKeep|0x4000000000 min=3 max=10 class=7 pattern=?1007???? "
      "account-pattern=00????1234 new-account=1234567890 guard=C7 rule=65535",
      "bic=\"AB \\\"CD\\\"\" rule=2",
      "bic=\xC3\x84\xC3\x96\xC3\x9C pattern=\"?1 2\"",
      "bank=0",
  };
  TempDir dir;
  // The leading comment and blank line must be skipped and not counted as rules.
  std::string rules = "# header comment\n\n";
  for (const auto& l : canonical) rules += l + "\n";
  rules += "  rule=42 min=0   bank=10070000 flags=\n";  // not canonical: order, defaults, blanks
  WriteFile(dir / "rules.txt", rules);
  WriteFile(dir / "banks.txt", BbFile({BbLine{}}));
  WriteFile(dir / "countries.csv", "code;name_de;iban_length;sepa;example_iban\nAT;\xC3\x96sterreich;20;1;AT611904300234573201\n");
  BuildOptions o;
  o.blzPath = dir / "banks.txt";
  o.rulesPath = dir / "rules.txt";
  o.countriesPath = dir / "countries.csv";
  o.validFrom = DateFromCivil(2025, 6, 9);
  o.outDir = dir / "out";
  BuildReport report;
  ASSERT_TRUE(Build(o, report)) << report.error;
  // Five rules: the four canonical lines plus the loose one. The comment and the blank line are
  // not counted.
  EXPECT_EQ(report.rules, 5);

  const std::vector<std::string> lines = DumpLines(o.outDir, "Sepa_Mini");
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(JsonField(lines[0], "valid_from"), "2025-06-09");
  // Three months after 2025-06-09, less one day.
  EXPECT_EQ(JsonField(lines[0], "valid_until"), "2025-09-08");
  EXPECT_EQ(JsonField(lines[1], "name"), "\xC3\x96sterreich");
  // Canonical lines must come back byte for byte.
  for (std::size_t i = 0; i < canonical.size(); ++i) EXPECT_EQ(JsonField(lines[2 + i], "rule"), canonical[i]);
  // The loose line is normalized: defaults such as min=0 and empty flags are dropped, and fields
  // come out in canonical order.
  EXPECT_EQ(JsonField(lines[6], "rule"), "bank=10070000 rule=42");

  const std::vector<std::string> banks = DumpLines(o.outDir, "BLZ");
  ASSERT_EQ(banks.size(), 1u);
  EXPECT_EQ(JsonField(banks[0], "bic"), "TESTDEBBXXX");
  EXPECT_EQ(JsonField(banks[0], "short_name"), "Testbank Berlin");
}

// Runs tessaro-mkdata with the arguments; returns the exit code and the last line of stderr.
int RunMkdata(const std::string& args, const TempDir& dir, std::string& lastError) {
  const std::string command = std::string(TESSARO_MKDATA) + " " + args + " >/dev/null 2>" + (dir / "stderr.txt");
  const int status = std::system(command.c_str());
  std::string err = ReadFile(dir / "stderr.txt");
  while (!err.empty() && err.back() == '\n') err.pop_back();
  lastError = err.substr(err.find_last_of('\n') == std::string::npos ? 0 : err.find_last_of('\n') + 1);
  // -1 when the process did not exit normally, for example when a signal killed it.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Every file of a directory with its content.
std::map<std::string, std::string> Snapshot(const std::string& dir) {
  std::map<std::string, std::string> files;
  // Keyed by path, so comparing two snapshots checks both the set of files and every file's
  // content.
  for (const auto& e : std::filesystem::directory_iterator(dir)) files[e.path().string()] = ReadFile(e.path().string());
  return files;
}

TEST(Mkdata, BadSourceLinesStopTheBuildAndLeaveTheOutputAlone) {
  TempDir dir;
  const std::string good = BbFile({BbLine{}});
  BbLine second;
  second.code = "20050550";
  std::string shortLine = second.str(2);
  shortLine.pop_back();
  BbLine badCode = second;
  badCode.code = "2005055A";
  BbLine badMethod = second;
  badMethod.method = "F1";
  // A default BbLine has the same bank code as the one in good, so the file has two main entries.
  BbLine duplicate = BbLine{};
  const struct {
    const char* file;
    std::string content;
    std::string message;
  } cases[] = {
      {"banks.txt", good + shortLine + "\r\n", "banks.txt:2: line has 173 characters, expected 174"},
      {"banks.txt", badCode.str() + "\r\n", "banks.txt:1: bank code '2005055A' is not an 8-digit number"},
      {"banks.txt", good + badMethod.str(2) + "\r\n", "banks.txt:2: unknown check-digit method code 'F1'"},
      {"banks.txt", good + duplicate.str(2) + "\r\n",
       "banks.txt:2: bank code 10070000 has a second main entry (the first is in line 1)"},
      {"rules.txt", "# rules\nbank=10070000\nbank=10070000 flags=RfNoIban|RfBogus\n",
       "rules.txt:3: unknown rule flag 'RfBogus'"},
      {"rules.txt", "bank=123456789\n",
       "rules.txt:1: 'bank' 123456789 is neither 0 nor an 8-digit bank code from 10000000 to 99999999"},
      {"rules.txt", "new-bank=9999999\n",
       "rules.txt:1: 'new-bank' 9999999 is neither 0 nor an 8-digit bank code from 10000000 to 99999999"},
      {"rules.txt", "method=09 colour=red\n", "rules.txt:1: unknown field 'colour'"},
      {"rules.txt", "pattern=?12345678X\n", "rules.txt:1: field 'pattern' holds at most 9 characters"},
      {"at.csv", "# Austria\n12000;Bank;1010;Wien\n",
       "at.csv:2: line has 4 fields, expected 5 (bank code;name;postal code;place;BIC)"},
      {"countries.csv", "code;name_de;iban_length;sepa;example_iban\nAUT;\xC3\x96sterreich;20;1;AT61\n",
       "countries.csv:2: country code 'AUT' is not two upper-case letters"},
  };
  // A complete data set from an earlier build must survive every failed build unchanged.
  const std::string out = dir / "out";
  WriteFile(dir / "good.txt", good);
  std::string error;
  // The baseline build needs only --blz; its output is what every failed build below must leave
  // intact.
  ASSERT_EQ(RunMkdata("build --blz " + (dir / "good.txt") + " --out " + out, dir, error), 0) << error;
  const std::map<std::string, std::string> before = Snapshot(out);
  ASSERT_EQ(before.size(), 5u);  // the four files of the fileblocks and EDITION.json

  for (const auto& c : cases) {
    const std::string file = c.file;
    // Every source is reset to a neutral state (good banks, empty rules and Austrian file, a
    // header-only countries file) before the one under test is overwritten, so only that file can
    // cause the failure.
    WriteFile(dir / "banks.txt", good);
    WriteFile(dir / "rules.txt", "");
    WriteFile(dir / "at.csv", "");
    WriteFile(dir / "countries.csv", "code;name_de;iban_length;sepa;example_iban\n");
    WriteFile(dir / file, c.content);
    const std::string args = "build --blz " + (dir / "banks.txt") + " --rules " + (dir / "rules.txt") + " --blz-at " +
                             (dir / "at.csv") + " --countries " + (dir / "countries.csv") + " --out " + out;
    EXPECT_EQ(RunMkdata(args, dir, error), 1) << c.message;
    // The files are given as absolute paths, so the message starts with the temp dir path.
    EXPECT_EQ(error, dir.path() + "/" + c.message);
    EXPECT_TRUE(Snapshot(out) == before) << c.message;
  }
}

// Sources whose every line parses but which cannot be right as a whole; each of them would
// have replaced a working data set.
TEST(Mkdata, SourcesThatCannotBeRightAreRefused) {
  TempDir dir;
  const std::string good = BbFile({BbLine{}});
  const std::string header = "code;name_de;iban_length;sepa;example_iban\n";
  BbLine orphan;
  orphan.code = "20050550";
  // A deleted entry whose successor code 20050551 has no line in the file.
  orphan.deletion = '1';
  orphan.successor = "20050551";
  std::string tooMany = header;
  for (int i = 0; i < 121; ++i)
    tooMany += std::string{static_cast<char>('A' + i / 26), static_cast<char>('A' + i % 26)} + ";Land;20;1;XX00\n";
  const std::string twice = header + "AT;\xC3\x96sterreich;20;1;AT61\nDE;Deutschland;22;1;DE89\nAT;Austria;20;1;AT61\n";
  const struct {
    std::string blz;  // the --blz argument
    std::string banks;
    std::string countries;
    std::string message;
  } cases[] = {
      {dir.path(), good, header, dir.path() + ": is a directory, not a source file"},
      {dir / "banks.txt", "", header, dir / "banks.txt" + ": no German bank entry in the file"},
      {dir / "banks.txt", good + orphan.str(2) + "\r\n", header,
       dir / "banks.txt" + ":2: successor bank code 20050551 is not in the file"},
      {dir / "banks.txt", good, twice, dir / "countries.csv" + ":4: country code 'AT' again (first in line 2)"},
      {dir / "banks.txt", good, tooMany, dir / "countries.csv" + ":122: more than 120 countries (the table has 120 slots)"},
  };
  const std::string out = dir / "out";
  WriteFile(dir / "good.txt", good);
  std::string error;
  ASSERT_EQ(RunMkdata("build --blz " + (dir / "good.txt") + " --out " + out, dir, error), 0) << error;
  const std::map<std::string, std::string> before = Snapshot(out);
  ASSERT_EQ(before.size(), 5u);  // the four files of the fileblocks and EDITION.json

  for (const auto& c : cases) {
    WriteFile(dir / "banks.txt", c.banks);
    WriteFile(dir / "countries.csv", c.countries);
    // No --rules or --blz-at argument is given here, so only the bank and countries files are
    // read.
    EXPECT_EQ(RunMkdata("build --blz " + c.blz + " --countries " + (dir / "countries.csv") + " --out " + out, dir, error),
              1)
        << c.message;
    EXPECT_EQ(error, c.message);
    EXPECT_TRUE(Snapshot(out) == before) << c.message;
  }
}

TEST(Mkdata, OddBicLengthIsAWarning) {
  TempDir dir;
  BbLine odd;
  odd.bic = "ABCDEFGHI";
  WriteFile(dir / "banks.txt", BbFile({odd}));
  BuildOptions o;
  o.blzPath = dir / "banks.txt";
  o.validFrom = DateFromCivil(2025, 1, 1);
  o.outDir = dir / "out";
  BuildReport report;
  // The odd BIC length is only a warning: the build still succeeds, and the warning text is
  // collected in the report.
  ASSERT_TRUE(Build(o, report)) << report.error;
  EXPECT_EQ(report.warnings,
            std::vector<std::string>{(dir / "banks.txt") + ":1: warning: BIC 'ABCDEFGHI' has 9 characters, not 8 or 11"});
}

TEST(Mkdata, ValidityFromTheFileNameEndsThreeMonthsLaterLessOneDay) {
  const struct {
    int y, m, d, uy, um, ud;
  } cases[] = {
      {2025, 6, 9, 2025, 9, 8},    {2025, 9, 8, 2025, 12, 7}, {2025, 11, 30, 2026, 2, 27},
      {2023, 11, 30, 2024, 2, 28}, {2025, 3, 1, 2025, 5, 31}, {2024, 12, 9, 2025, 3, 8},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DefaultValidUntil(DateFromCivil(c.y, static_cast<unsigned>(c.m), static_cast<unsigned>(c.d))),
              DateFromCivil(c.uy, static_cast<unsigned>(c.um), static_cast<unsigned>(c.ud)))
        << c.y << "-" << c.m << "-" << c.d;

  TempDir dir;
  // No validFrom is set, so Build must take the date from the file name blz_2025_06_09.
  WriteFile(dir / "blz_2025_06_09.txt", BbFile({BbLine{}}));
  BuildOptions o;
  o.blzPath = dir / "blz_2025_06_09.txt";
  o.outDir = dir / "out";
  BuildReport report;
  ASSERT_TRUE(Build(o, report)) << report.error;
  EXPECT_EQ(IsoDate(report.validFrom), "2025-06-09");
  EXPECT_EQ(IsoDate(report.validUntil), "2025-09-08");
  DateNumber d = 0;
  EXPECT_FALSE(DateFromFileName("dir_2025_06_09/blz.txt", d));  // only the file name counts
  // 2025 is not a leap year, so February 29 is refused.
  EXPECT_FALSE(ParseIsoDate("2025-02-29", d));
}

// The complete Bundesbank file; expected values read from the file's own lines.
TEST(Mkdata, ImportsTheCompleteBundesbankFile) {
  const std::string source = std::string(TESSARO_REFERENCE_DATA) + "/bundesbank/blz_2025_09_08.txt";
  // The test depends on reference data outside the tree and is skipped when that data is absent.
  if (!std::filesystem::exists(source))
    GTEST_SKIP() << "complete Bundesbank file not found at " << source << " (reference data absent)";
  TempDir dir;
  BuildOptions o;
  o.blzPath = source;
  o.outDir = dir / "out";
  BuildReport report;
  ASSERT_TRUE(Build(o, report)) << report.error;
  EXPECT_EQ(report.germanEntries, 14101);
  EXPECT_EQ(IsoDate(report.validFrom), "2025-09-08");

  // Opens the freshly built output and queries it as the readers see it.
  BankData data(o.outDir);
  const CountryContext de{kHomeGermany};
  BankRecord r;
  ASSERT_TRUE(FindBank(data, de, "10070000", r));
  EXPECT_EQ(r.BankName.view(), "Deutsche Bank");
  EXPECT_EQ(r.PostalCode.view(), "10883");
  EXPECT_EQ(r.Place.view(), "Berlin");
  EXPECT_EQ(r.Bic.view(), "DEUTDEBBXXX");
  EXPECT_EQ(r.MethodCode.view(), "63");
  EXPECT_EQ(r.IbanRule.get(), 20);

  ASSERT_TRUE(FindBank(data, de, "37040044", r));
  // Place names come back as the single byte \xF6, not as a UTF-8 sequence.
  EXPECT_EQ(r.Place.view(), "K\xF6ln");
  EXPECT_EQ(r.Bic.view(), "COBADEFFXXX");
  EXPECT_EQ(r.MethodCode.view(), "13");
  EXPECT_EQ(r.IbanRule.get(), 5);

  ASSERT_TRUE(FindBank(data, de, "10050000", r));
  EXPECT_EQ(r.BankName.view(), "BSK 1818 - Berliner Sparkasse");
  EXPECT_EQ(r.MethodCode.view(), "B8");
  EXPECT_EQ(r.MethodNumber.get(), 144);
  EXPECT_EQ(r.ChangeCode, 'M');
  EXPECT_EQ(r.IbanRule.get(), 4);

  ASSERT_TRUE(FindBank(data, de, "70150000", r));
  EXPECT_EQ(r.ShortName.view(), "Stadtsparkasse M\xFCnchen");
  EXPECT_EQ(r.Bic.view(), "SSKMDEMMXXX");
  EXPECT_EQ(r.IbanRule.get(), 6);

  ASSERT_TRUE(FindBank(data, de, "10060198", r));
  EXPECT_EQ(r.BankName.view(), "Pax-Bank");
  EXPECT_EQ(r.Bic.view(), "GENODED1PA6");
  EXPECT_EQ(r.DeletionFlag, 1);
  EXPECT_EQ(r.SuccessorBankCode.get(), 37060193);
  EXPECT_EQ(r.IbanRule.get(), 1);

  // Every edition at hand names only successors that are in the same file.
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(source).parent_path())) {
    if (e.path().extension() != ".txt") continue;
    o.blzPath = e.path().string();
    EXPECT_TRUE(Build(o, report)) << report.error;
  }
}

}  // namespace
}  // namespace tessaro::mkdata

namespace tessaro::mkdata {
namespace {

TEST(Mkdata, RuleFixtureWithEveryInstructionRoundTrips) {
  const std::string source = TESSARO_SOURCE_DIR "/tests/data/rules_every_instruction.txt";
  std::vector<std::string> expected;
  std::uint64_t bits = 0;
  for (std::string line : [&] {
         std::vector<std::string> v;
         std::istringstream in(testing::ReadFile(source));
         for (std::string l; std::getline(in, l);) v.push_back(l);
         return v;
       }()) {
    // Blank lines and lines starting with # are skipped, so the rest can be compared one to one
    // with the dumped rules.
    if (line.empty() || line[0] == '#') continue;
    expected.push_back(line);
    RuleRecord r;
    std::string error;
    ASSERT_TRUE(ParseRuleLine(line, r, error)) << line << ": " << error;
    // ORs together every flag the fixture uses, so that the next loop can find flags it never
    // sets.
    bits |= r.RuleFlags.get();
  }
  // Each named rule flag must be set by at least one fixture line.
  for (const NamedBit& n : kRuleFlagNames) EXPECT_NE(bits & n.bit, 0u) << n.name << " is not exercised";

  testing::TempDir dir;
  testing::WriteFile(dir / "banks.txt", testing::BbFile({testing::BbLine{}}));
  BuildOptions o;
  o.blzPath = dir / "banks.txt";
  o.rulesPath = source;
  o.validFrom = DateFromCivil(2025, 6, 9);
  o.outDir = dir / "out";
  BuildReport report;
  ASSERT_TRUE(Build(o, report)) << report.error;
  std::vector<std::string> dumped;
  for (const auto& l : DumpLines(o.outDir, "Sepa_Mini"))
    if (l.find("\"rule\":") != std::string::npos) dumped.push_back(JsonField(l, "rule"));
  std::sort(dumped.begin(), dumped.end());
  // Sorting both sides compares them regardless of order. The expected lines are kept verbatim, so
  // every fixture line must already be in canonical form.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(dumped, expected);
}

}  // namespace
}  // namespace tessaro::mkdata
