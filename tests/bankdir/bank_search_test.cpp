#include "bankdir/bank_search.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bankdir/bank_fixture.hpp"
#include "bankdir/lookups.hpp"
#include "mkdata.hpp"
#include "support/text.hpp"

namespace tessaro {
namespace {

using testing::BbFile;
using testing::BbLine;
using testing::TempDir;
using testing::WriteFile;

BbLine Bank(const std::string& code, const std::string& place, const std::string& shortName, const std::string& bic) {
  BbLine l;
  l.code = code;
  l.place = place;
  l.shortName = shortName;
  l.name = shortName;
  l.bic = bic;
  l.postal = "50667";
  return l;
}

// Places chosen so that umlauts, their two-letter spellings, a shared beginning and a place
// longer than the search limit meet; one Austrian bank lies in the same directory.
class BankSearchFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    std::vector<BbLine> lines = {
        Bank("37040044", "K\xF6ln", "Commerzbank K\xF6ln", "COBADEFFXXX"),
        Bank("38070059", "K\xF6nigswinter", "Deutsche Bank K\xF6nigswinter", "DEUTDEDK380"),
        Bank("10070000", "Berlin", "Deutsche Bank Berlin", "DEUTDEBBXXX"),
        Bank("10050000", "Berlin-Spandau", "Berliner Sparkasse", "BELADEBEXXX"),
        Bank("31050000", "M\xF6nchengladbach-Rheydt", "Stadtsparkasse MG", "MGLSDE33XXX"),
        Bank("31060181", "M\xF6nchengladbacher Land", "Gladbacher Bank", "GENODED1GBM"),
    };
    BbLine branch = lines[2];  // a branch without a BIC of its own
    branch.merkmal = '2';
    branch.bic = "";
    branch.place = "Berlin";
    branch.postal = "1020";
    branch.shortName = "Deutsche Bank Filiale";
    lines.push_back(branch);
    WriteFile(*dir_ / "banks.txt", BbFile(lines));
    WriteFile(*dir_ / "at.csv", "# bank code;name;postal code;place;BIC\n12000;UniCredit Bank Austria AG;1020;Berlin;BKAUATWWXXX\n");
    mkdata::BuildOptions o;
    o.blzPath = *dir_ / "banks.txt";
    o.blzAtPath = *dir_ / "at.csv";
    o.outDir = *dir_ / "out";
    mkdata::BuildReport report;
    ASSERT_TRUE(mkdata::Build(o, report)) << report.error;
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }

  std::vector<std::string> Places(const std::vector<RecordRef>& refs) {
    std::vector<std::string> places;
    BankRecord r;
    for (RecordRef ref : refs) {
      EXPECT_TRUE(ReadBankRecord(data_, ref, r));
      places.push_back(std::string(r.Place.view()) + "/" + std::to_string(r.BankCode.get()));
    }
    return places;
  }
  std::vector<std::string> Search(std::string_view text) {
    const std::string prefix = BankSearchPrefix(kHomeGermany, text);
    return Places(NarrowBankDirectory(data_, kBankKeyByPlace, prefix, prefix, BankOfCountry(kHomeGermany)));
  }

  static TempDir* dir_;
  BankData data_{*dir_ / "out"};
};
TempDir* BankSearchFixture::dir_ = nullptr;

TEST(BankSearchPrefix, FoldsTrimsUpperCasesAndCutsAt15) {
  const struct {
    const char* text;
    std::string prefix;
  } cases[] = {
      {"K\xF6ln", std::string(1, '\0') + "KOELN"},
      {"  koeln ", std::string(1, '\0') + "KOELN"},
      {"K\xD6LN", std::string(1, '\0') + "KOELN"},
      {"Stra\xDF" "e", std::string(1, '\0') + "STRASSE"},
      {"", std::string(1, '\0')},
      // 15 characters after folding: the umlaut's second letter counts.
      {"M\xF6nchengladbach-Rheydt", std::string(1, '\0') + "MOENCHENGLADBAC"},
      {"M\xFC" "nchengladbach", std::string(1, '\0') + "MUENCHENGLADBAC"},
  };
  for (const auto& c : cases) EXPECT_EQ(BankSearchPrefix(kHomeGermany, c.text), c.prefix) << c.text;
  EXPECT_EQ(BankSearchPrefix(kHomeAustria, "wien"), std::string(1, '\1') + "WIEN");
}

TEST_F(BankSearchFixture, NarrowsToThePlacesThatBeginWithTheText) {
  const std::vector<std::string> koeln = {"K\xF6ln/37040044"};
  EXPECT_EQ(Search("K\xF6ln"), koeln);
  EXPECT_EQ(Search("koeln"), koeln);
  EXPECT_EQ(Search("K\xD6LN"), koeln);
  EXPECT_EQ(Search("k\xF6"), (std::vector<std::string>{"K\xF6ln/37040044", "K\xF6nigswinter/38070059"}));
  // Equal keys keep the order of the directory; the Austrian "Berlin" never shows.
  EXPECT_EQ(Search("berlin"),
            (std::vector<std::string>{"Berlin/10070000", "Berlin/10070000", "Berlin-Spandau/10050000"}));
  EXPECT_TRUE(Search("Bonn").empty());
  // Past 15 characters the text narrows no further.
  const std::vector<std::string> gladbach = {"M\xF6nchengladbach-Rheydt/31050000",
                                             "M\xF6nchengladbacher Land/31060181"};
  // The two places differ only in their 17th folded character, so no text tells them apart.
  EXPECT_EQ(Search("M\xF6nchengladbach-R"), gladbach);
  EXPECT_EQ(Search("Moenchengladba"), gladbach);
  EXPECT_EQ(Search("M\xF6nchengladbach-Rheydt Nord"), gladbach);
  // The empty text lists every German bank, in place order.
  EXPECT_EQ(Search("").size(), 7u);
}

TEST_F(BankSearchFixture, WalksBetweenBoundsWithTheFilterOverEitherKey) {
  // No bounds and no filter: every entry of both countries.
  EXPECT_EQ(NarrowBankDirectory(data_, kBankKeyByPlace, "", "", nullptr).size(), 8u);
  EXPECT_EQ(Places(NarrowBankDirectory(data_, kBankKeyByPlace, "", "", BankOfCountry(kHomeAustria))),
            (std::vector<std::string>{"Berlin/12000"}));
  // Key 1 between two bank codes, bounds compared over their own length: the low bound is a
  // whole key, the high bound the country byte alone.
  const std::string low = BankDirectoryKey1(kHomeGermany, "31000000", 0);
  const std::vector<std::string> byCode =
      Places(NarrowBankDirectory(data_, kBankKeyByCode, low, std::string(1, '\0'), BankOfCountry(kHomeGermany)));
  EXPECT_EQ(byCode, (std::vector<std::string>{"M\xF6nchengladbach-Rheydt/31050000",
                                              "M\xF6nchengladbacher Land/31060181", "K\xF6ln/37040044",
                                              "K\xF6nigswinter/38070059"}));
  // A high bound below the low bound gives nothing.
  EXPECT_TRUE(NarrowBankDirectory(data_, kBankKeyByPlace, std::string(1, '\1'), std::string(1, '\0'), nullptr).empty());

  BankData missing(*dir_ / "nowhere");
  EXPECT_TRUE(NarrowBankDirectory(missing, kBankKeyByPlace, "", "", nullptr).empty());
  BankRecord r;
  EXPECT_FALSE(ReadBankRecord(missing, 1, r));
  EXPECT_EQ(BankRowOf(missing, 1), UnreadableBankRow());
  EXPECT_FALSE(ReadBankRecord(data_, 999, r));
}

TEST_F(BankSearchFixture, RowsStandUnderTheirHeader) {
  const std::string header = BankListHeader();
  ASSERT_EQ(header.size(), 255u);
  EXPECT_EQ(header.substr(0, 77), " PLZ   Ort                       Bank-Bezeichnung            Bankleitzahl BIC");
  EXPECT_EQ(header.find_first_not_of(' ', 77), std::string::npos);
  EXPECT_EQ(header.find("Bank-Bezeichnung"), 33u);
  EXPECT_EQ(header.find("Bankleitzahl"), 61u);
  EXPECT_EQ(header.find("BIC"), 74u);

  const std::string prefix = BankSearchPrefix(kHomeGermany, "Berlin");
  const auto refs = NarrowBankDirectory(data_, kBankKeyByPlace, prefix, prefix, BankOfCountry(kHomeGermany));
  ASSERT_EQ(refs.size(), 3u);
  const std::string main = BankRowOf(data_, refs[0]);
  EXPECT_EQ(main, " 50667 Berlin                    Deutsche Bank Berlin        100 700 00   DEUTDEBBXXX          ");
  // The branch: postal code filled with zeros, the BIC of its bank code's main entry.
  EXPECT_EQ(BankRowOf(data_, refs[1]),
            " 01020 Berlin                    Deutsche Bank Filiale       100 700 00   DEUTDEBBXXX          ");
  EXPECT_EQ(main.size(), 95u);
  EXPECT_EQ(UnreadableBankRow(), " " + std::string(251, '*') + " ");
}

// The complete Bundesbank directory: the place search agrees with a plain scan of every entry.
TEST(BankSearchComplete, PlaceSearchMatchesAScanOfTheWholeDirectory) {
  const std::string source = std::string(TESSARO_REFERENCE_DATA) + "/bundesbank/blz_2025_09_08.txt";
  if (!std::filesystem::exists(source))
    GTEST_SKIP() << "complete Bundesbank file not found at " << source << " (reference data absent)";
  TempDir dir;
  mkdata::BuildOptions o;
  o.blzPath = source;
  o.outDir = dir / "out";
  mkdata::BuildReport report;
  ASSERT_TRUE(mkdata::Build(o, report)) << report.error;
  BankData data(o.outDir);

  const std::string all = BankSearchPrefix(kHomeGermany, "");
  const auto everyBank = NarrowBankDirectory(data, kBankKeyByPlace, all, all, BankOfCountry(kHomeGermany));
  EXPECT_EQ(everyBank.size(), static_cast<std::size_t>(report.germanEntries));

  for (const char* place : {"Berlin", "M\xFCnchen", "K\xF6ln", "Frankfurt am Main"}) {
    std::size_t expected = 0;
    const std::string folded = UpperStr(FoldUmlauts(place));
    BankRecord r;
    for (RecordRef ref : everyBank) {
      ASSERT_TRUE(ReadBankRecord(data, ref, r));
      if (UpperStr(FoldUmlauts(r.Place.view())).rfind(folded.substr(0, 15), 0) == 0) ++expected;
    }
    const std::string prefix = BankSearchPrefix(kHomeGermany, place);
    const auto found = NarrowBankDirectory(data, kBankKeyByPlace, prefix, prefix, BankOfCountry(kHomeGermany));
    EXPECT_GT(found.size(), 0u) << place;
    EXPECT_EQ(found.size(), expected) << place;
  }
  const std::string koeln = BankSearchPrefix(kHomeGermany, "koeln");
  const auto refs = NarrowBankDirectory(data, kBankKeyByPlace, koeln, koeln, BankOfCountry(kHomeGermany));
  bool commerzbank = false;
  for (RecordRef ref : refs) commerzbank = commerzbank || BankRowOf(data, ref).find("370 400 44   COBADEFFXXX") != std::string::npos;
  EXPECT_TRUE(commerzbank);
}

}  // namespace
}  // namespace tessaro
