// app/main_actions: what the main window does, without the window. Every menu entry and
// toolbar button carries a tag; ActionForTag turns it into a dialog, a document, the help, an
// address or a message. The edition table gives the window its look and web addresses, and
// the validity helpers decide the start-up question and the "Gültigkeit" message. The window
// (app/gui) only carries these out, so all decisions are tested without a display.
#pragma once

#include <functional>
#include <string>

#include "app/messages.hpp"
#include "support/dates.hpp"

namespace tessaro {

// Menu and toolbar tags.
enum MainTag : int {
  kTagDkConversion = 111,
  kTagFreeConversion = 112,
  kTagDkDocument = 118,
  kTagExamplesDocument = 119,
  kTagManualDerivation = 211,
  kTagIbanCheck = 212,
  kTagCiCheck = 213,
  kTagBankSearch = 214,
  kTagIbanCountries = 311,
  kTagSepaCountries = 312,
  kTagHelp = 911,
  kTagOnline = 912,
  kTagValidity = 913,
  kTagCopyright = 921,
};

// The function dialogs the main window opens.
enum class FunctionDialog {
  kNone,
  kDkConversion,
  kFreeConversion,
  kManualDerivation,
  kIbanCheck,
  kCiCheck,
  kCountryList,
  kBankSearch,
};

enum class MainActionKind {
  kNothing,        // a tag without an entry
  kDialog,         // open `dialog` modally (with `mode` for the country list)
  kNotAvailable,   // the dialog is not part of this build: message `message` instead
  kDocument,       // open `document` from the working directory with the default handler
  kHelpContents,   // the help at its table of contents
  kOnlineAddress,  // the edition's online address
  kMessage,        // message `message` (the validity dates)
  kInfoDialog,     // the information dialog
};

struct MainAction {
  MainActionKind kind = MainActionKind::kNothing;
  FunctionDialog dialog = FunctionDialog::kNone;
  int mode = 0;             // country list: 1 IBAN countries, 2 SEPA countries
  const char* document = "";
  int message = 0;
};

inline constexpr int kMsgUpdateQuestion = 26;  // bank data out of date: open the update page?
inline constexpr int kMsgValidity = 28;        // validity dates of the bank data
inline constexpr int kMsgNotAvailable = 40;    // this function is not part of this version

inline constexpr const char* kDkDocumentName = "ZKASpecNeu.pdf";
inline constexpr const char* kExamplesDocumentName = "TSBeispiele.pdf";

// The action of a tag. `dialogBuilt` says whether a function dialog is part of this build;
// a dialog that is not gives the not-available message, so no menu entry is ever dead.
MainAction ActionForTag(int tag, const std::function<bool(FunctionDialog)>& dialogBuilt);

// The look of an edition, in code page 1252.
struct EditionLook {
  const char* programTitle;
  const char* helpCaption;
  const char* onlineCaption;
  int iconImage;       // image of the window's image list
  int clientWidth;     // pixels at 96 dpi
  const char* picture; // "" for none: the picture area stays hidden
  const char* updateAddress;
  const char* onlineAddress;
};
inline constexpr int kMainClientHeight = 352;
inline constexpr int kStartupDelayMs = 500;

EditionLook LookOfEdition(int editionNo);

// Message 28: parameter 1 the first, parameter 2 the last day of the bank data (both empty
// while there is no validity record, whose dates then stay 0). Gives the answer.
int ShowValidity(MessageService& messages, void* owner, DateNumber validFrom, DateNumber validUntil);

// After the disclaimer: when today lies past the last day of the bank data, message 26 asks
// whether to open the update page; true when the user said Yes. A missing validity record
// (last day 0) asks at every start.
bool AskForUpdate(MessageService& messages, void* owner, DateNumber validUntil, DateNumber today);

// Whether the window can open: a platform chosen explicitly (QT_QPA_PLATFORM, for example
// "offscreen"), or an X11 or Wayland display. Null and empty values count as unset.
bool WindowSystemAvailable(const char* qpaPlatform, const char* display, const char* waylandDisplay);

inline constexpr const char* kMsgNoDisplay =
    "tessaro: no display for the window (neither DISPLAY nor WAYLAND_DISPLAY is set); "
    "convert a DK request file with FILE_IN=... FILE_OUT=...";

}  // namespace tessaro
