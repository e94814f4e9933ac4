/*
 * Tests the help map and the aid that builds its header files. Context numbers resolve to page
 * names; unknown contexts such as 0, -1 and 500001 fall back to index.html, and 119101 shares the
 * bank-search page with 500008. The aid reads lines of the form name = number; from a constants
 * file and writes TSMap.h and TSAllias.h from them.
 */
#include "app/help_map.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "testing/process.hpp"

namespace tessaro {
namespace {

using testing::ReadFile;
using testing::TempDir;

TEST(HelpMap, PageOfEveryContext) {
  const std::pair<int, const char*> expected[] = {
      {500002, "dk_konvertierung.html"}, {500003, "manuelle_ermittlung.html"}, {500004, "iban_pruefung.html"},
      {500005, "ci_pruefung.html"},      {500006, "haftung.html"},             {500007, "freies_format.html"},
      {500008, "bankensuche.html"},      {119101, "bankensuche.html"},         {500009, "iban_laender.html"},
      {500010, "sepa_laender.html"},     {0, "index.html"},                    {500001, "index.html"},
      {-1, "index.html"},
  };
  for (const auto& [context, page] : expected) EXPECT_EQ(HelpPageForContext(context), page) << context;

  const std::vector<std::string> pages = HelpPages();
  EXPECT_EQ(pages.front(), "index.html");
  // Comparing the size of the set with the size of the list proves that no page is listed twice.
  EXPECT_EQ(std::set<std::string>(pages.begin(), pages.end()).size(), pages.size());
  EXPECT_EQ(pages.size(), 12u);  // contents, nine dialog pages, result codes, file formats
}

TEST(HelpMapAid, ConstantLines) {
  struct Case {
    const char* line;
    bool taken;
    const char* name;
    long long context;
  };
  const Case cases[] = {
      {"Hc_DKKonvertierung = 500002;", true, "Hc_DKKonvertierung", 500002},  // at the start of the line
      {"  const Hc_Manuell=500003; // dialog", true, "Hc_Manuell", 500003},
      {"\tHc_Suche   =   119101 ;", false, "", 0},  // below 500000
      {"Hc_Low = 499999;", false, "", 0},
      {"Hc_Grenze = 500000;", true, "Hc_Grenze", 500000},
      {"Hc_OhneGleich 500002;", false, "", 0},
      {"Hc_Leer =;", false, "", 0},
      {"Hc_OhneSemikolon = 500002", false, "", 0},
      {"Haftung = 500006;", false, "", 0},
      {"", false, "", 0},
      {"Hc_Text = abc;", false, "", 0},
  };
  // A line is taken only with a name starting "Hc_", an equals sign, a decimal number of at least
  // 500000 and a semicolon. Leading blanks and a trailing comment are allowed, so 500000 itself
  // passes and 499999 does not.
  for (const Case& c : cases) {
    HelpConstant h;
    EXPECT_EQ(ParseHelpConstantLine(c.line, h), c.taken) << c.line;
    if (!c.taken) continue;
    EXPECT_EQ(h.name, c.name) << c.line;
    EXPECT_EQ(h.context, c.context) << c.line;
  }
  // Names are cut to 50 characters.
  HelpConstant h;
  // A 63-character name comes back as its first 50 characters: "Hc_" followed by 47 'x'.
  ASSERT_TRUE(ParseHelpConstantLine("Hc_" + std::string(60, 'x') + " = 500004;", h));
  EXPECT_EQ(h.name, "Hc_" + std::string(47, 'x'));
}

TEST(HelpMapAid, MapAndAliasLinesPadButNeverCut) {
  // The name is padded to 35 columns before the number: "Hc_Haftung" has 10 characters, so 25
  // blanks follow. The 43-character name below gets no blank at all, and the number follows it
  // directly.
  EXPECT_EQ(HelpMapLine({"Hc_Haftung", 500006}), "#define Hc_Haftung" + std::string(25, ' ') + "500006");
  const std::string longName = "Hc_" + std::string(40, 'L');
  EXPECT_EQ(HelpMapLine({longName, 500009}), "#define " + longName + "500009");
  EXPECT_EQ(HelpAliasLine({"Hc_Haftung", 500006}), "Hc_Haftung=Hc_Haftung.htm");
}

TEST(HelpMapAid, WritesBothFilesOnlyWhenTheConstantsFileExists) {
  TempDir work;
  // Without the constants file the generation fails and does not even create the output directory.
  EXPECT_FALSE(GenerateHelpMap(work.path(), work.File(kHelpMapOutputDir)));
  EXPECT_FALSE(std::filesystem::exists(work.File(kHelpMapOutputDir)));

  work.Write(kHelpConstantsFile,
             "unit SepaConst;\r\nconst\r\n  Hc_Haftung = 500006;\r\n  Hc_Alt = 12;\r\n  Hc_Laender = 500009; \r\nend.\r\n");
  // Only the two lines of at least 500000 are written, so Hc_Alt = 12 is left out. A blank after
  // the semicolon does not stop a line, and each output line ends with CR LF.
  ASSERT_TRUE(GenerateHelpMap(work.path(), work.File(kHelpMapOutputDir)));
  EXPECT_EQ(ReadFile(work.File(kHelpMapOutputDir) + "/TSMap.h"),
            "#define Hc_Haftung" + std::string(25, ' ') + "500006\r\n#define Hc_Laender" + std::string(25, ' ') +
                "500009\r\n");
  EXPECT_EQ(ReadFile(work.File(kHelpMapOutputDir) + "/TSAllias.h"),
            "Hc_Haftung=Hc_Haftung.htm\r\nHc_Laender=Hc_Laender.htm\r\n");
}

}  // namespace
}  // namespace tessaro
