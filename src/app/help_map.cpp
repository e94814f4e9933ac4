/*
 * Maps dialog help context numbers to help pages, and writes the help project's map and alias
 * sections from a constants file. HelpContextPages holds the fixed table that both HelpPages and
 * HelpPageForContext walk. HelpPages keeps the table's order but drops repeated pages.
 * GenerateHelpMap reads the constants file line by line and passes each line through
 * ParseHelpConstantLine. For each accepted constant it writes one HelpMapLine and one
 * HelpAliasLine, so both output files list the same constants in the same order.
 */
#include "app/help_map.hpp"

#include <sys/stat.h>

#include <fstream>

#include "support/files.hpp"
#include "support/numbers.hpp"
#include "support/text.hpp"

namespace tessaro {

namespace {

// Help constants below this number are not topics of the help project.
constexpr long long kFirstHelpContext = 500000;
constexpr std::size_t kMaxConstantName = 50;
constexpr std::size_t kMapNameWidth = 35;

}  // namespace

const std::vector<HelpContextPage>& HelpContextPages() {
  // Contexts 500008 and 119101 share bankensuche.html, so a page can appear twice in the table;
  // the function-local static is built on the first call.
  static const std::vector<HelpContextPage> kPages = {
      {500002, "dk_konvertierung.html"}, {500003, "manuelle_ermittlung.html"},
      {500004, "iban_pruefung.html"},    {500005, "ci_pruefung.html"},
      {500006, "haftung.html"},          {500007, "freies_format.html"},
      {500008, "bankensuche.html"},      {119101, "bankensuche.html"},
      {500009, "iban_laender.html"},     {500010, "sepa_laender.html"},
  };
  return kPages;
}

std::vector<std::string> HelpPages() {
  std::vector<std::string> pages{kHelpContentsPage};
  for (const auto& p : HelpContextPages()) {
    bool seen = false;
    // Linear search over the pages gathered so far; with the current table bankensuche.html is
    // added once, giving the contents page plus nine table pages.
    for (const auto& q : pages) seen = seen || q == p.page;
    if (!seen) pages.emplace_back(p.page);
  }
  // These two pages are appended without the duplicate check, so for the current table the list
  // ends with 12 entries.
  pages.emplace_back(kHelpResultCodesPage);
  pages.emplace_back(kHelpFileFormatsPage);
  return pages;
}

std::string HelpPageForContext(int context) {
  // The first match wins; both 500008 and 119101 give bankensuche.html.
  for (const auto& p : HelpContextPages())
    if (p.context == context) return p.page;
  return kHelpContentsPage;
}

bool ParseHelpConstantLine(std::string_view line, HelpConstant& out) {
  const std::string trimmed = TrimStr(line);
  // The constant may stand anywhere in the line ("const Hc_X = 500002;" as well as "Hc_X = ...").
  const std::size_t start = trimmed.find("Hc_");
  if (trimmed.empty() || start == std::string::npos) return false;
  const std::string_view rest = std::string_view(trimmed).substr(start);
  const std::size_t eq = rest.find('=');
  if (eq == std::string_view::npos || eq < 1) return false;
  const std::string_view afterEq = rest.substr(eq + 1);
  const std::size_t semicolon = afterEq.find(';');
  if (semicolon == std::string_view::npos || semicolon < 1) return false;
  // Example: "const Hc_Haftung = 500006;" gives rest "Hc_Haftung = 500006;" with eq at 11, afterEq
  // " 500006;", and the number 500006.
  const long long number = StrToNum(TrimStr(afterEq.substr(0, semicolon)));
  // Any constant below 500000 is rejected, so a constant of 119101 would never reach the map even
  // though the table uses it.
  if (number < kFirstHelpContext) return false;
  // The name is the trimmed text before '=', cut to 50 characters, which is before HelpMapLine
  // pads it.
  out.name = std::string(Cut(TrimStr(rest.substr(0, eq)), kMaxConstantName));
  out.context = number;
  return true;
}

std::string HelpMapLine(const HelpConstant& c) {
  // Padded for the eye, never cut: a long name must still reach its topic.
  std::string name = c.name;
  // With width 35, "Hc_Haftung" (10 characters) gets 25 blanks before its number.
  if (name.size() < kMapNameWidth) name.append(kMapNameWidth - name.size(), ' ');
  return "#define " + name + std::to_string(c.context);
}

// Example: "Hc_Haftung=Hc_Haftung.htm".
std::string HelpAliasLine(const HelpConstant& c) { return c.name + "=" + c.name + ".htm"; }

bool GenerateHelpMap(const std::string& workingDirectory, const std::string& outputDirectory) {
  std::ifstream in(AddBackslash(workingDirectory) + kHelpConstantsFile, std::ios::binary);
  // Without the constants file nothing is created, not even the output directory.
  if (!in) return false;
  ::mkdir(outputDirectory.c_str(), 0755);
  // Both outputs are truncated and opened in binary, so the explicit CR LF line ends are written
  // unchanged.
  std::ofstream map(AddBackslash(outputDirectory) + "TSMap.h", std::ios::binary | std::ios::trunc);
  std::ofstream alias(AddBackslash(outputDirectory) + "TSAllias.h", std::ios::binary | std::ios::trunc);
  if (!map || !alias) return false;
  std::string raw;
  while (std::getline(in, raw)) {
    HelpConstant c;
    // Each raw line is cut to kMaxText before parsing; lines without an accepted constant are
    // skipped.
    if (!ParseHelpConstantLine(Cut(raw, kMaxText), c)) continue;
    map << HelpMapLine(c) << "\r\n";
    alias << HelpAliasLine(c) << "\r\n";
  }
  // A constants file with no accepted constants still gives true and leaves two empty files.
  return static_cast<bool>(map) && static_cast<bool>(alias);
}

}  // namespace tessaro
