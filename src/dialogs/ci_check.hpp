// dialogs/ci_check: TCICheckTS, the check of a typed or pasted SEPA creditor identifier (CI):
// SEPA country, the length of a German CI, check-digit places, check digits and the length
// rule of the CI's country, one message each time.
#pragma once

#include "dialogs/check_dialog.hpp"

namespace tessaro {

class TCICheckTS : public TCheckDialog {
  Q_OBJECT
 public:
  // `countries` is the main window's country table; it must outlive the dialog.
  TCICheckTS(GuiContext& context, const CountryTable& countries, QWidget* parent);

  TKMEdit* const ECI;
};

// Shows the CI check modally over `owner` and gives its modal result.
int ShowCiCheckDialog(GuiContext& context, const CountryTable& countries, QWidget* owner);

}  // namespace tessaro
