/*
 * Turns menu and toolbar tags into main-window actions, picks an edition's look, and shows the
 * validity messages. ActionForTag first looks the tag up in the dialog table, asking the caller
 * whether that dialog is built. Only when the tag is not there does it fall back to the switch of
 * non-dialog tags. LookOfEdition indexes the edition table by number, with one fallback look for
 * any other number. ShowValidity and AskForUpdate fill message parameters on a MessageService
 * before showing messages 28 and 26.
 */
#include "app/main_actions.hpp"

#include <array>

namespace tessaro {

namespace {

struct TagDialog {
  int tag;
  FunctionDialog dialog;
  int mode;
};
// Six dialogs carry mode 0; the country list appears twice, where mode 1 or 2 chooses IBAN or SEPA
// countries.
constexpr std::array<TagDialog, 8> kTagDialogs = {{
    {kTagDkConversion, FunctionDialog::kDkConversion, 0},
    {kTagFreeConversion, FunctionDialog::kFreeConversion, 0},
    {kTagManualDerivation, FunctionDialog::kManualDerivation, 0},
    {kTagIbanCheck, FunctionDialog::kIbanCheck, 0},
    {kTagCiCheck, FunctionDialog::kCiCheck, 0},
    {kTagBankSearch, FunctionDialog::kBankSearch, 0},
    {kTagIbanCountries, FunctionDialog::kCountryList, 1},
    {kTagSepaCountries, FunctionDialog::kCountryList, 2},
}};

// The web addresses belong to each edition's own configuration, which the editions' owners
// supply; until then they lie under the reserved ".example" names, so no stranger's site
// is ever opened.
constexpr const char* kProductSite = "https://www.tessaro.example/";
constexpr const char* kProductUpdate = "https://www.tessaro.example/aktualisierung/";

// Indexed by edition number 0 to 4; the second entry is the only one that uses the product-site
// constants.
constexpr std::array<EditionLook, 5> kEditionLooks = {{
    {"Morva-Tessaro", "Hilfe zum Morva-Tessaro", "Morva-Tessaro Online", 42, 551, "MorvaBackground.bmp",
     "https://www.morva-tessaro.example/", "https://www.morva-tessaro.example/"},
    {"Tessaro", "Hilfe zum Tessaro", "Tessaro Online", 43, 451, "CirraBack.jpg", kProductUpdate, kProductSite},
    {"Borea-Tessaro", "Hilfe zum Borea-Tessaro", "Borea-Tessaro Online", 44, 500, "BoreaHintergrund.bmp",
     "https://www.borea-bank.example/tessaro/aktualisierung/", "https://www.borea-bank.example/tessaro/"},
    // Editions 3 and 4 have no icon of their own; they show the product icon.
    {"Tessaro", "Hilfe zum Tessaro", "Tessaro Online", 42, 500, "DelvaBackGround.bmp",
     "https://www.delva-bank.example/tessaro/", "https://www.delva-bank.example/tessaro/"},
    {"Estra-Tessaro", "Hilfe zum Estra-Tessaro", "Estra-Tessaro Online", 42, 500, "EstraBackGround.bmp",
     "https://www.estra-bank.example/sepa/", "https://www.estra-bank.example/sepa/"},
}};

// Returned for every edition number outside 0 to 4, negatives included; its empty picture keeps
// the picture area hidden.
constexpr EditionLook kOtherEditionLook = {"Tessaro", "Hilfe zum Tessaro", "Tessaro Online", 42, 551, "",
                                           "https://www.morva-tessaro.example/", "https://www.morva-tessaro.example/"};

}  // namespace

MainAction ActionForTag(int tag, const std::function<bool(FunctionDialog)>& dialogBuilt) {
  MainAction a;
  for (const TagDialog& d : kTagDialogs) {
    if (d.tag != tag) continue;
    a.dialog = d.dialog;
    a.mode = d.mode;
    // A null callback counts as not built, so a dialog tag still yields kNotAvailable with message
    // 40 instead of an empty action.
    if (dialogBuilt && dialogBuilt(d.dialog)) {
      a.kind = MainActionKind::kDialog;
    } else {
      a.kind = MainActionKind::kNotAvailable;
      a.message = kMsgNotAvailable;
    }
    return a;
  }
  // A tag found in neither the table nor the switch, such as 999, keeps the default kNothing
  // action.
  switch (tag) {
    case kTagDkDocument: a.kind = MainActionKind::kDocument; a.document = kDkDocumentName; break;
    case kTagExamplesDocument: a.kind = MainActionKind::kDocument; a.document = kExamplesDocumentName; break;
    case kTagHelp: a.kind = MainActionKind::kHelpContents; break;
    case kTagOnline: a.kind = MainActionKind::kOnlineAddress; break;
    case kTagValidity: a.kind = MainActionKind::kMessage; a.message = kMsgValidity; break;
    case kTagCopyright: a.kind = MainActionKind::kInfoDialog; break;
    default: break;
  }
  return a;
}

EditionLook LookOfEdition(int editionNo) {
  if (editionNo >= 0 && editionNo < static_cast<int>(kEditionLooks.size()))
    return kEditionLooks[static_cast<std::size_t>(editionNo)];
  return kOtherEditionLook;
}

int ShowValidity(MessageService& messages, void* owner, DateNumber validFrom, DateNumber validUntil) {
  // Setting parameter 1 clears all nine first, so parameters left over from an earlier message
  // never show in message 28.
  messages.SetMsgParam(1, DateToText(validFrom));
  messages.SetMsgParam(2, DateToText(validUntil));
  return messages.ShowMsg(owner, kMsgValidity);
}

bool AskForUpdate(MessageService& messages, void* owner, DateNumber validUntil, DateNumber today) {
  // Asks only once today is strictly past the last valid day, so the last day itself shows
  // nothing; with validUntil 0, any later date number asks.
  if (today <= validUntil) return false;
  messages.SetMsgParam(1, DateToText(validUntil));
  // Any answer other than Yes gives false, including -1 for a missing message.
  return messages.ShowMsg(owner, kMsgUpdateQuestion) == kAnswerYes;
}

bool WindowSystemAvailable(const char* qpaPlatform, const char* display, const char* waylandDisplay) {
  // An empty string counts as unset just like null, so an empty DISPLAY does not claim a display.
  const auto set = [](const char* v) { return v != nullptr && v[0] != '\0'; };
  return set(qpaPlatform) || set(display) || set(waylandDisplay);
}

}  // namespace tessaro
