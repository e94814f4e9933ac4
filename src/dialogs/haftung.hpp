// dialogs/haftung: the disclaimer THaftungTS that must be accepted at every start before the
// program can be used. "Akzeptiert" is enabled only while the check box is ticked; Esc,
// "Abbrechen" and the close box refuse it, and the caller then ends the program. Nothing is
// stored, so it comes again at the next start.
#pragma once

#include <array>

#include "dialogs/dialog_base.hpp"
#include "dialogs/edition_texts.hpp"

class QTextBrowser;

namespace tessaro {

inline constexpr int kDisclaimerHelpContext = 500006;

class THaftungTS : public TKMDialog {
  Q_OBJECT
 public:
  THaftungTS(GuiContext& context, QWidget* parent);

  TKMCheckBox* CAusschluss = nullptr;
  TKMButton* BAkzeptiert = nullptr;
  TKMButton* BAbbrechen = nullptr;
  TKMButton* BHilfe = nullptr;
  // One read-only pane per edition text, all hidden until the first activation shows one.
  std::array<QTextBrowser*, kEditionPanes> Panes{};

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void SetUp() override;
};

// Shows the disclaimer modally over `owner`; true exactly when the user accepted it.
bool ShowDisclaimer(GuiContext& context, QWidget* owner);

}  // namespace tessaro
