// dialogs/iban_check: TIBANCheckTS, the check of a typed or pasted IBAN of any IBAN country:
// country code, length, check-digit places and check digits, one message each time.
#pragma once

#include "dialogs/check_dialog.hpp"

namespace tessaro {

class TIBANCheckTS : public TCheckDialog {
  Q_OBJECT
 public:
  // `countries` is the main window's country table; it must outlive the dialog.
  TIBANCheckTS(GuiContext& context, const CountryTable& countries, QWidget* parent);

  TKMEdit* const EIBAN;
};

// Shows the IBAN check modally over `owner` and gives its modal result.
int ShowIbanCheckDialog(GuiContext& context, const CountryTable& countries, QWidget* owner);

}  // namespace tessaro
