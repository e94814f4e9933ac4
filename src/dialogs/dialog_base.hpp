// dialogs/dialog_base: what every dialog of the program has in common: a fixed border, the
// shared context, a help context that the help button and F1 open, and Esc closing it (the
// dialog's own reject). F1 is a window shortcut, so the dialog sees it before any control.
#pragma once

#include <QDialog>

#include "app/gui/gui_context.hpp"
#include "dialogs/controls.hpp"

namespace tessaro {

class TKMDialog : public QDialog {
  Q_OBJECT
 public:
  TKMDialog(GuiContext& context, int helpContext, QWidget* parent);

  int HelpContext() const { return helpContext_; }
  void SetHelpContext(int context) { helpContext_ = context; }
  GuiContext& Context() const { return context_; }

  // Opens the help page of the dialog's help context.
  void ShowHelp();

 protected:
  // A "Hilfe" button wired to ShowHelp.
  TKMButton* MakeHelpButton();
  // Fixes the window to its layout's size, so the border cannot be dragged.
  void FixSize();

 private:
  GuiContext& context_;
  int helpContext_;
};

}  // namespace tessaro
