// The shipped help pages: every page the help map names exists, is a complete German HTML page
// the help window can show, and every link between pages leads to an existing page.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "app/help_map.hpp"
#include "testing/process.hpp"

namespace tessaro {
namespace {

const std::filesystem::path kHelpDir = std::filesystem::path(TESSARO_SOURCE_DIR) / "data" / "help";

TEST(HelpPages, EveryMappedPageIsShippedAndEveryShippedPageIsMapped) {
  std::set<std::string> shipped;
  for (const auto& entry : std::filesystem::directory_iterator(kHelpDir))
    if (entry.path().extension() == ".html") shipped.insert(entry.path().filename().string());
  const std::vector<std::string> mapped = HelpPages();
  EXPECT_EQ(shipped, std::set<std::string>(mapped.begin(), mapped.end()));
}

TEST(HelpPages, PagesAreWholeAndTheirLinksLeadSomewhere) {
  const std::regex link(R"re(href="([^"#]*)(#[^"]*)?")re");
  for (const std::string& page : HelpPages()) {
    SCOPED_TRACE(page);
    const std::string html = testing::ReadFile((kHelpDir / page).string());
    ASSERT_FALSE(html.empty());
    // The help window reads the encoding from the page; the texts are German with umlauts.
    EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos);
    EXPECT_NE(html.find("<html lang=\"de\">"), std::string::npos);
    EXPECT_NE(html.find("<title>"), std::string::npos);
    EXPECT_NE(html.find("</html>"), std::string::npos);
    EXPECT_EQ(html.find("<script"), std::string::npos);
    if (page != kHelpContentsPage) {
      EXPECT_NE(html.find("href=\"index.html\""), std::string::npos);
    }
    for (auto it = std::sregex_iterator(html.begin(), html.end(), link); it != std::sregex_iterator(); ++it) {
      const std::string target = (*it)[1].str();
      EXPECT_TRUE(std::filesystem::exists(kHelpDir / target)) << "link to " << target;
    }
  }
}

TEST(HelpPages, ContentsLinksEveryOtherPage) {
  const std::string contents = testing::ReadFile((kHelpDir / kHelpContentsPage).string());
  for (const std::string& page : HelpPages()) {
    if (page == kHelpContentsPage) continue;
    EXPECT_NE(contents.find("href=\"" + page + "\""), std::string::npos) << page;
  }
}

}  // namespace
}  // namespace tessaro
