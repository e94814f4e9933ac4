// app/help_map: which help page belongs to a dialog's help context number, and the developer
// aid that writes the help project's map and alias sections from a constants file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tessaro {

inline constexpr const char* kHelpContentsPage = "index.html";
inline constexpr const char* kHelpResultCodesPage = "ergebniscodes.html";
inline constexpr const char* kHelpFileFormatsPage = "dateiformate.html";

struct HelpContextPage {
  int context;
  const char* page;
};

// Every help context a dialog uses, with its page.
const std::vector<HelpContextPage>& HelpContextPages();
// Every page the help ships, contents page first.
std::vector<std::string> HelpPages();
// The page of a help context; the contents page for an unknown number.
std::string HelpPageForContext(int context);

// Developer aid: one constant of the help constants file.
struct HelpConstant {
  std::string name;
  long long context = 0;
};

// The constant a line names ("... Hc_Name = 500002; ..."), if any and from 500000 on.
bool ParseHelpConstantLine(std::string_view line, HelpConstant& out);
// The line for "TSMap.h": "#define " + name padded to 35 places (never cut) + number.
std::string HelpMapLine(const HelpConstant& c);
// The line for "TSAllias.h": name=name.htm
std::string HelpAliasLine(const HelpConstant& c);

inline constexpr const char* kHelpConstantsFile = "sepaconst.pas";
inline constexpr const char* kHelpMapOutputDir = "helpmap";
// When the constants file exists in `workingDirectory`, writes "TSMap.h" and "TSAllias.h"
// into `outputDirectory` (created when missing) and gives true; else does nothing.
bool GenerateHelpMap(const std::string& workingDirectory, const std::string& outputDirectory);

}  // namespace tessaro
