// dialogs/check_dialog: the frame the IBAN check and the creditor identifier check share: one
// entry field in a group, "Prüfen", "Abbrechen" and "Hilfe". The field is checked when the
// user leaves it with Tab and when "Prüfen" is pressed (Enter). Every check shows exactly one
// message and puts the focus back into the field, valid or not; the dialog stays open for the
// next text and closes only with "Abbrechen" or Esc. Which message a text gets is decided by
// forms/check_forms; this frame only reads the field and shows the outcome.
//
// The field takes "A" to "Z", "0" to "9" and blanks (lower-case letters become upper case),
// at most 42 characters, so an IBAN or CI copied from a printed form in groups of four can be
// pasted as it is.
#pragma once

#include <QString>
#include <string_view>

#include "dialogs/dialog_base.hpp"

namespace tessaro {

struct CountryTable;
struct FieldOutcome;

// What tells the two check dialogs apart.
struct CheckDialogKind {
  const char* objectName;
  QString caption;
  QString groupCaption;
  QString fieldLabel;  // with the mnemonic that jumps into the field
  const char* fieldName;
  int helpContext;
  FieldOutcome (*check)(const CountryTable& countries, std::string_view fieldText);
};

class TCheckDialog : public TKMDialog {
  Q_OBJECT
 public:
  // `countries` is the main window's table; it must outlive the dialog.
  TCheckDialog(GuiContext& context, const CountryTable& countries, const CheckDialogKind& kind, QWidget* parent);

  TKMGruppe* Gruppe1 = nullptr;
  TKMLabel* KMLabel1 = nullptr;
  TKMEdit* Field = nullptr;
  TKMButton* BOK = nullptr;
  TKMButton* BAbbruch = nullptr;
  TKMButton* BHilfe = nullptr;

  // Checks `field` and shows its one message; true only when the text is valid. A field
  // other than the check field is always in order.
  bool FeldTest(TKMEdit* field);
  // FeldTest for the entry fields in form order, stopping at the first that is not in order.
  bool AllFeldOK();

 protected:

 private:
  void SetUp() override;
  void CheckFeld(TKMEdit* sender);
  void ShowOutcome(const FieldOutcome& outcome);

  const CountryTable& countries_;
  const CheckDialogKind kind_;
};

}  // namespace tessaro
