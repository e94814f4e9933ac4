// Several editions of the bank data side by side: which edition answers on which day, what
// `editions` lists, the provenance in the answers, and what `impact` finds between the two
// sample editions (data/sample/blz_2025_06_09.txt and blz_2025_09_08.txt, which differ in
// one bank per kind of change).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "mkdata.hpp"
#include "support/sha256.hpp"
#include "testing/process.hpp"

namespace tessaro {
namespace {

using testing::ReadFile;
using testing::RunProcess;
using testing::TempDir;

// Ends in a slash so that sample file names can be appended directly.
const std::string kSample = std::string(TESSARO_SOURCE_DIR) + "/data/sample/";

// SetUpTestSuite runs once before the suite's first test and TearDownTestSuite after its last, so
// the built root is held in a static pointer shared by all tests of the suite.
class EditionsCli : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = new TempDir;
    // Both editions go into the same intoRoot, each in a subdirectory named after its valid-from
    // date, which Edition() looks up.
    for (const char* blz : {"blz_2025_06_09.txt", "blz_2025_09_08.txt"}) {
      mkdata::BuildOptions o;
      o.blzPath = kSample + blz;
      o.blzAtPath = kSample + "blz_at.csv";
      o.countriesPath = std::string(TESSARO_SOURCE_DIR) + "/data/iban_countries.csv";
      o.intoRoot = root_->path();
      mkdata::BuildReport report;
      // ASSERT_TRUE returns from SetUpTestSuite at the first failed build, so the second edition
      // is then not built.
      ASSERT_TRUE(mkdata::Build(o, report)) << report.error;
    }
  }
  static void TearDownTestSuite() {
    delete root_;
    // The static is reset to null after delete, so it never holds the address of the freed
    // TempDir.
    root_ = nullptr;
  }
  static std::string Root() { return root_->path(); }
  static std::string Edition(const std::string& name) { return root_->file(name); }

  static TempDir* root_;
};
TempDir* EditionsCli::root_ = nullptr;

// Extracts the value of the first "name": key in flat JSON text without parsing it. A quoted value
// comes back without its quotes and ends at the next quote character; any other value runs up to
// the next comma or closing brace. A missing key gives "<absent>". For {"a":12,"b":"x"}, "b" gives
// x and "a" gives 12. The first match anywhere in the text counts, including a nested one.
std::string Field(const std::string& json, const std::string& name) {
  const std::string tag = "\"" + name + "\":";
  const std::size_t at = json.find(tag);
  if (at == std::string::npos) return "<absent>";
  const std::size_t begin = at + tag.size();
  // begin + 1 skips the opening quote, and the length reaches up to the closing quote, so
  // "edition":"2025-06-09" yields 2025-06-09.
  if (json[begin] == '"') return json.substr(begin + 1, json.find('"', begin + 1) - begin - 1);
  // For numbers and null, "rule_records":0, yields 0.
  return json.substr(begin, json.find_first_of(",}", begin) - begin);
}

TEST_F(EditionsCli, IntoRootWritesTheEditionUnderItsValidFromWithItsRecord) {
  for (const char* file : {"BLZ.DAT", "BLZ.IDX", "Sepa_Mini.dat", "Sepa_Mini.idx", "EDITION.json"})
    EXPECT_TRUE(std::filesystem::exists(Edition("2025-09-08") + "/" + file)) << file;
  const std::string record = ReadFile(Edition("2025-09-08") + "/EDITION.json");
  EXPECT_EQ(Field(record, "valid_from"), "2025-09-08");
  EXPECT_EQ(Field(record, "valid_until"), "2025-12-07");
  EXPECT_EQ(Field(record, "german_entries"), "35");
  EXPECT_EQ(Field(record, "austrian_entries"), "6");
  EXPECT_EQ(Field(record, "countries"), "89");
  EXPECT_EQ(Field(record, "rule_records"), "0");
  EXPECT_NE(record.find("\"program\":\"tessaro-mkdata "), std::string::npos);
  const std::string source = ReadFile(kSample + "blz_2025_09_08.txt");
  // The source entry is matched as one exact substring, so its byte count and SHA-256 must match
  // the sample file as it is read now.
  EXPECT_NE(record.find("{\"name\":\"blz_2025_09_08.txt\",\"bytes\":" + std::to_string(source.size()) +
                        ",\"sha256\":\"" + Sha256Hex(source) + "\"}"),
            std::string::npos)
      << record;
}

// Not part of the EditionsCli suite, so it builds in its own TempDir. Build must fail before it
// creates the --into root.
TEST(EditionsBuild, IntoNeedsAValidityAndThenWritesNothing) {
  TempDir root;
  testing::WriteFile(root / "blz.txt", ReadFile(kSample + "blz_2025_06_09.txt"));
  mkdata::BuildOptions o;
  // With --into the validity date comes from the file name, as blz_2025_09_08.txt gives
  // 2025-09-08.
  o.blzPath = root / "blz.txt";  // no date in the name
  o.intoRoot = root / "editions";
  mkdata::BuildReport report;
  EXPECT_FALSE(mkdata::Build(o, report));
  EXPECT_NE(report.error.find("--into needs a validity"), std::string::npos) << report.error;
  // A failed build leaves nothing behind, not even the editions directory.
  EXPECT_FALSE(std::filesystem::exists(root / "editions"));
}

TEST_F(EditionsCli, AsOfPicksTheNewestEditionThatHasBegun) {
  struct Case {
    std::string asOf;
    std::string edition;
    bool note;
  };
  const std::vector<Case> cases = {
      {"2025-06-08", "2025-06-09", true},  // before every edition: the oldest, with a note
      {"2025-06-09", "2025-06-09", false},
      {"2025-09-07", "2025-06-09", false},  // the day before the next valid-from
      {"2025-09-08", "2025-09-08", false},  // the day of it
      {"2031-01-01", "2025-09-08", false},  // the newest keeps answering (after a note of its own)
  };
  for (const Case& c : cases) {
    // Only --as-of changes between the runs; the edition field and the result code both show which
    // edition answered.
    const auto r = RunProcess(TESSARO_CLI, {"derive", "79050000", "1234567897", "--data", Root(), "--as-of", c.asOf});
    ASSERT_EQ(r.exitCode, 0) << c.asOf << r.err;
    EXPECT_EQ(Field(r.out, "edition"), c.edition) << c.asOf;
    // Only the newer edition sends Würzburg on to its successor.
    EXPECT_EQ(Field(r.out, "result_code"), c.edition == "2025-09-08" ? "13" : "00") << c.asOf;
    // Only the "every edition" note is looked for. The newest edition past its end writes a
    // different note, so the 2031 case expects false here.
    EXPECT_EQ(r.err.find("note: every edition") != std::string::npos, c.note) << c.asOf << r.err;
  }
  // $TESSARO_DATA may name the root too.
  const auto r = RunProcess(TESSARO_CLI, {"bank", "10070000", "--as-of", "2025-09-08"}, "", {"TESSARO_DATA=" + Root()});
  EXPECT_EQ(Field(r.out, "bic"), "DEUTDEBB101") << r.err;
}

// A lone edition directory still answers with exit 0 when --as-of falls outside its range, and it
// names the range in a note on stderr. Inside the range stderr stays empty.
TEST_F(EditionsCli, SingleEditionOutsideItsValidityAnswersAfterANote) {
  const auto outside = RunProcess(TESSARO_CLI, {"derive", "79050000", "1234567897", "--data", Edition("2025-06-09"),
                                                "--as-of", "2025-09-09"});
  EXPECT_EQ(outside.exitCode, 0);
  EXPECT_EQ(Field(outside.out, "edition"), "2025-06-09");
  // On its own the 2025-06-09 edition counts as valid up to 2025-09-08. Inside the root, the start
  // of the next edition ends it one day earlier, on 2025-09-07.
  EXPECT_NE(outside.err.find("valid from 2025-06-09 to 2025-09-08, not on 2025-09-09"), std::string::npos)
      << outside.err;
  // The newest edition of a root likewise, past its own end.
  const auto past = RunProcess(TESSARO_CLI, {"bank", "10070000", "--data", Root(), "--as-of", "2025-12-08"});
  EXPECT_EQ(past.exitCode, 0);
  EXPECT_NE(past.err.find("valid from 2025-09-08 to 2025-12-07, not on 2025-12-08"), std::string::npos) << past.err;
  const auto inside = RunProcess(TESSARO_CLI, {"derive", "79050000", "1234567897", "--data", Edition("2025-06-09"),
                                               "--as-of", "2025-09-08"});
  EXPECT_EQ(inside.exitCode, 0);
  EXPECT_EQ(inside.err, "");
  // 2025-02-30 is not a calendar date, so it is a usage error (exit 2) and nothing is written to
  // stdout.
  const auto bad = RunProcess(TESSARO_CLI, {"derive", "79050000", "1", "--data", Root(), "--as-of", "2025-02-30"});
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_EQ(bad.out, "");
}

TEST_F(EditionsCli, EditionsListsEachEditionEndingBeforeTheNext) {
  const auto r = RunProcess(TESSARO_CLI, {"editions", "--data", Root()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto lines = r.lines();
  // One JSON line per edition, oldest first.
  ASSERT_EQ(lines.size(), 2u) << r.out;
  const std::string source = ReadFile(kSample + "blz_2025_06_09.txt");
  // Everything before "sources" is compared exactly, so field order is fixed and the counts must
  // be JSON numbers rather than strings.
  EXPECT_EQ(lines[0].substr(0, lines[0].find("\"sources\"")),
            "{\"edition\":\"2025-06-09\",\"valid_from\":\"2025-06-09\",\"valid_until\":\"2025-09-07\","
            "\"german_entries\":35,\"austrian_entries\":6,\"rule_records\":0,");
  // The German source comes first with its size and digest, then blz_at.csv; only the start of the
  // second entry is checked.
  EXPECT_NE(lines[0].find("\"sources\":[{\"name\":\"blz_2025_06_09.txt\",\"bytes\":" + std::to_string(source.size()) +
                          ",\"sha256\":\"" + Sha256Hex(source) + "\"},{\"name\":\"blz_at.csv\""),
            std::string::npos)
      << lines[0];
  EXPECT_EQ(Field(lines[1], "edition"), "2025-09-08");
  EXPECT_EQ(Field(lines[1], "valid_until"), "2025-12-07");
  // A single edition lists itself.
  const auto single = RunProcess(TESSARO_CLI, {"editions", "--data", Edition("2025-09-08")});
  // A lone edition directory prints the same line as it does in the root listing.
  EXPECT_EQ(single.out, lines[1] + "\n");
  // A missing directory is a data error with exit 1, as for the other commands.
  EXPECT_EQ(RunProcess(TESSARO_CLI, {"editions", "--data", "/nonexistent"}).exitCode, 1);
}

// Each answering command names the edition it used: derive in its first trace entry, convert-dk
// and convert-free in an "edition" field on stdout.
TEST_F(EditionsCli, AnswersNameTheEditionThatGaveThem) {
  const auto explained = RunProcess(TESSARO_CLI, {"derive", "10070000", "0123456600", "--explain", "--data", Root(),
                                                  "--as-of", "2025-07-01"});
  EXPECT_NE(explained.out.find("\"trace\":[\"edition 2025-06-09 of the bank data\","), std::string::npos)
      << explained.out;
  TempDir work;
  // One DK request record: quoted text fields, the bank code in field 6, the account in field 7,
  // empty trailing fields and a CRLF ending.
  const std::string in = work.Write("hin.csv", "\"DE\";\"1\";\"A\";\"B\";\"1\";79050000;1234567897;;;;;\r\n");
  const auto dk = RunProcess(TESSARO_CLI, {"convert-dk", in, work / "rueck.csv", "--data", Root()});
  EXPECT_EQ(Field(dk.out, "edition"), "2025-09-08") << dk.out << dk.err;
  const std::string free = work.Write("free.csv", "79050000;1234567897\r\n");
  const auto ff = RunProcess(TESSARO_CLI, {"convert-free", "csv", free, work / "free-out.csv", "--sep", ";", "--qual",
                                           "none", "--bank", "1", "--account", "2", "--bic", "3", "--iban", "4",
                                           "--code", "5", "--fields", "5", "--data", Root(), "--as-of", "2025-09-07"});
  EXPECT_EQ(Field(ff.out, "edition"), "2025-06-09") << ff.out << ff.err;
}

// impact prints one line per changed bank and then a summary line. The loop skips the summary and
// pairs each bank code with the raw text of its "changes" array.
TEST_F(EditionsCli, ImpactListsEveryChangedMainEntryOnceInBankCodeOrder) {
  const auto r = RunProcess(TESSARO_CLI, {"impact", "2025-06-09", "2025-09-08", "--data", Root()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::pair<std::string, std::string>> found;
  for (const auto& line : r.lines()) {
    if (line.rfind("{\"summary\"", 0) == 0) continue;
    // 10 is the length of "changes": (quote, seven letters, quote, colon), so from points at the
    // opening bracket, and the substring runs through the closing ].
    const std::size_t from = line.find("\"changes\":") + 10;
    found.emplace_back(Field(line, "bank_code"), line.substr(from, line.find(']', from) + 1 - from));
  }
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"10070000", "[\"bic\"]"},           {"12030000", "[\"new\"]"},
      {"23050101", "[\"deletion_flag\"]"}, {"26050001", "[\"deleted\"]"},
      {"30010001", "[\"place\"]"},         {"50010517", "[\"name\"]"},
      {"59050101", "[\"iban_rule\"]"},     {"76050101", "[\"method\"]"},
      {"79050000", "[\"deletion_flag\",\"successor\"]"},
  };
  // Comparing the whole vector checks the order, one line per bank and that no other bank appears.
  EXPECT_EQ(found, expected);
  const auto lines = r.lines();
  ASSERT_FALSE(lines.empty());
  // lines[1] is the new bank 12030000, so old is null; lines[3] is the deleted 26050001, so new is
  // null; lines[8] is 79050000 with its successor.
  EXPECT_NE(lines[1].find("\"old\":null,\"new\":{\"name\":\"Beispiel Neubank\",\"place\":\"Berlin\","
                          "\"bic\":\"BSPNDEB1XXX\",\"method_code\":\"00\",\"deletion_flag\":0,"
                          "\"successor_bank_code\":null,\"iban_rule\":0}"),
            std::string::npos)
      << lines[1];
  EXPECT_NE(lines[3].find("\"new\":null"), std::string::npos) << lines[3];
  EXPECT_NE(lines[8].find("\"successor_bank_code\":\"70150000\""), std::string::npos) << lines[8];
  // by_change counts kinds of change, not banks. 79050000 carries two kinds, so the counts add up
  // to 10 while changed is 9.
  EXPECT_EQ(lines.back(),
            "{\"summary\":{\"old\":\"2025-06-09\",\"new\":\"2025-09-08\",\"banks_compared\":25,\"changed\":9,"
            "\"by_change\":{\"new\":1,\"deleted\":1,\"name\":1,\"place\":1,\"bic\":1,\"method\":1,"
            "\"deletion_flag\":2,\"successor\":1,\"iban_rule\":1}}}");
}

// With "-" the requests come from stdin as "bank account" lines. Only requests whose answer
// differs between the editions are printed, each with its input line number, followed by a
// summary.
TEST_F(EditionsCli, ImpactOnRequestsListsOnlyChangedDerivations) {
  // Line 2 keeps its answer; line 3 is blank; the new edition sends 79050000 to its successor
  // (00 -> 13) and withholds the IBAN of 59050101 (00 -> 12).
  const std::string requests = "79050000 1234567897\n20050550 1234567897\n\n59050101 1234567897\n";
  // Here the editions are given as directories without --data; the DK variant below names them by
  // date and finds them under --data.
  const auto r = RunProcess(TESSARO_CLI, {"impact", Edition("2025-06-09"), Edition("2025-09-08"), "-"}, requests);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto lines = r.lines();
  ASSERT_EQ(lines.size(), 3u) << r.out;
  EXPECT_EQ(lines[0],
            "{\"line\":1,\"bank_code\":\"79050000\",\"account\":\"1234567897\","
            "\"old\":{\"iban\":\"DE72790500001234567897\",\"bic\":\"BYLADEM1SWU\",\"result_code\":\"00\"},"
            "\"new\":{\"iban\":\"DE52701500001234567897\",\"bic\":\"SSKMDEMMXXX\",\"result_code\":\"13\"}}");
  EXPECT_EQ(Field(lines[1], "line"), "4");
  // requests is 3 because the blank line is not counted. The by_result keys are old and new result
  // codes joined by ->.
  EXPECT_EQ(lines[2], "{\"summary\":{\"requests\":3,\"changed\":2,\"by_result\":{\"00->12\":1,\"00->13\":1}}}");

  // The same requests as a DK request file (bank code and account fields only).
  TempDir work;
  const std::string dk = work.Write("hin.csv",
                                    "\"DE\";\"1\";\"A\";\"B\";\"1\";79050000;1234567897;;;;;\r\n"
                                    "\"DE\";\"2\";\"A\";\"B\";\"1\";20050550;1234567897;;;;;\r\n");
  const auto d = RunProcess(TESSARO_CLI, {"impact", "2025-06-09", "2025-09-08", "--dk", dk, "--data", Root()});
  ASSERT_EQ(d.exitCode, 0) << d.err;
  ASSERT_EQ(d.lines().size(), 2u) << d.out;
  EXPECT_EQ(d.lines()[0], lines[0]);
  EXPECT_EQ(d.lines()[1], "{\"summary\":{\"requests\":2,\"changed\":1,\"by_result\":{\"00->13\":1}}}");
}

TEST_F(EditionsCli, ImpactRefusesAMissingEditionAndBadArguments) {
  // No edition in the root has 2024-01-01 as its name, which is a data error: exit 1 and nothing
  // on stdout.
  const auto missing = RunProcess(TESSARO_CLI, {"impact", "2025-06-09", "2024-01-01", "--data", Root()});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_NE(missing.err.find("is unavailable"), std::string::npos) << missing.err;
  // Naming only one edition is a usage error, and so are three positional arguments together with
  // --dk.
  EXPECT_EQ(RunProcess(TESSARO_CLI, {"impact", "2025-06-09", "--data", Root()}).exitCode, 2);
  EXPECT_EQ(RunProcess(TESSARO_CLI, {"impact", "a", "b", "c", "--dk", "d"}).exitCode, 2);
}

}  // namespace
}  // namespace tessaro
