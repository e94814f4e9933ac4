// dialogs/info: the information dialog TInfoTS (menu "Hilfe" / "Copyright"): the edition's
// owner, the program version, the edition's logo and its terms of use.
#pragma once

#include <QString>
#include <array>

#include "dialogs/dialog_base.hpp"
#include "dialogs/edition_texts.hpp"

class QPlainTextEdit;

namespace tessaro {

// "Version 5.22 vom 08.02.2025".
QString VersionLine();

class TInfoTS : public TKMDialog {
  Q_OBJECT
 public:
  TInfoTS(GuiContext& context, QWidget* parent);

  TKMLabel* SLabel1 = nullptr;
  TKMLabel* SLabel2 = nullptr;
  TKMLabel* SVersion = nullptr;
  // The logos of the edition families 0, 2 and 3; edition 4 shows its own picture in the
  // place of the first.
  std::array<QLabel*, 3> Logos{};
  std::array<QPlainTextEdit*, kEditionPanes> Terms{};
  TKMButton* BBeenden = nullptr;

 private:
  void SetUp() override;
};

// Shows the information dialog modally over `owner`.
void ShowInfo(GuiContext& context, QWidget* owner);

}  // namespace tessaro
