/*
 * Gives the dialogs their shared behaviour. The constructor sets the font, the window modality and
 * an F1 shortcut. The Make helpers build the help and cancel buttons, and ButtonRow lays out the
 * foot row. event calls SetUp through EnsureSetUp on the first showing or activation. setUpDone_
 * is set before SetUp runs, so a showing or activation caused inside SetUp cannot run it a second
 * time.
 */
#include "dialogs/dialog_base.hpp"

#include <QEvent>
#include <QLayout>
#include <QShortcut>
#include <QStyle>

#include "app/gui/help_window.hpp"

namespace tessaro {

TKMDialog::TKMDialog(GuiContext& context, int helpContext, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), context_(context), helpContext_(helpContext) {
  setFont(ControlFont());
  // Modal to its owner only: the help window it opens must stay usable while it is open.
  if (parent != nullptr) setWindowModality(Qt::WindowModal);
  auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
  f1->setContext(Qt::WindowShortcut);
  connect(f1, &QShortcut::activated, this, &TKMDialog::ShowHelp);
}

// Without a help window in the context, F1 and the help button do nothing.
void TKMDialog::ShowHelp() {
  if (context_.help != nullptr) context_.help->ShowContext(helpContext_);
}

TKMButton* TKMDialog::MakeHelpButton() {
  auto* button = new TKMButton(style()->standardIcon(QStyle::SP_DialogHelpButton), QStringLiteral("Hilfe"), this);
  button->setObjectName(QStringLiteral("BHilfe"));
  button->setAutoDefault(false);
  connect(button, &QPushButton::clicked, this, &TKMDialog::ShowHelp);
  return button;
}

TKMButton* TKMDialog::MakeCancelButton(const QString& caption) {
  auto* button = new TKMButton(style()->standardIcon(QStyle::SP_DialogCancelButton), caption, this);
  button->setObjectName(QStringLiteral("BAbbruch"));
  button->setAutoDefault(false);
  connect(button, &QPushButton::clicked, this, &QDialog::reject);
  return button;
}

QHBoxLayout* TKMDialog::ButtonRow(std::initializer_list<QWidget*> left, std::initializer_list<QWidget*> right) {
  auto* row = new QHBoxLayout;
  for (QWidget* w : left) row->addWidget(w);
  row->addStretch(1);
  for (QWidget* w : right) row->addWidget(w);
  return row;
}

void TKMDialog::EnsureSetUp() {
  if (setUpDone_) return;
  setUpDone_ = true;
  SetUp();
}

bool TKMDialog::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate || e->type() == QEvent::Show) EnsureSetUp();
  return QDialog::event(e);
}

// Does nothing for a dialog that has no layout yet, so it must be called after the layout is
// installed.
void TKMDialog::FixSize() {
  if (layout() != nullptr) layout()->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace tessaro
