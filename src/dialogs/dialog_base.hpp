// dialogs/dialog_base: what every dialog of the program has in common: a fixed border, the
// shared context, a help context that the help button and F1 open, and Esc closing it (the
// dialog's own reject). F1 is a window shortcut, so the dialog sees it before any control.
// Set-up runs once, on the first activation: a dialog is activated again whenever a message
// box, the help window or a child dialog closes over it, and must then keep what the user did.
#pragma once

#include <QDialog>
#include <QHBoxLayout>
#include <initializer_list>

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
  // The dialog's set-up; runs once, through EnsureSetUp.
  virtual void SetUp() {}
  // Runs SetUp unless it has run: on the first activation, or on the first showing for
  // displays that never activate a window, or earlier where a dialog calls it itself.
  void EnsureSetUp();
  bool SetUpDone() const { return setUpDone_; }
  bool event(QEvent* e) override;

  // A "Hilfe" button wired to ShowHelp.
  TKMButton* MakeHelpButton();
  // The cancel button ("BAbbruch", with its icon): closes the dialog with reject and never
  // becomes the default button when it has the focus.
  TKMButton* MakeCancelButton(const QString& caption);
  // The row of buttons at the dialog's foot: `left` at the left edge, `right` at the right.
  static QHBoxLayout* ButtonRow(std::initializer_list<QWidget*> left, std::initializer_list<QWidget*> right);
  // Fixes the window to its layout's size, so the border cannot be dragged.
  void FixSize();

 private:
  GuiContext& context_;
  int helpContext_;
  bool setUpDone_ = false;
};

}  // namespace tessaro
