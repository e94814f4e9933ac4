/*
 * Builds the disclaimer dialog: one hidden rich-text pane per edition pane number, a bold red
 * check box and the three buttons. SetUp then shows only the pane of the context's edition and
 * sets "Akzeptiert" to the box's state, after which the toggled connection keeps the button
 * enabled exactly while the box is ticked. ShowDisclaimer runs the dialog modally and reports
 * whether it ended accepted.
 */
#include "dialogs/haftung.hpp"

#include <QHBoxLayout>
#include <QShowEvent>
#include <QStyle>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "app/gui/window_routines.hpp"

namespace tessaro {

THaftungTS::THaftungTS(GuiContext& context, QWidget* parent) : TKMDialog(context, kDisclaimerHelpContext, parent) {
  setObjectName(QStringLiteral("THaftungTS"));
  setWindowTitle(QStringLiteral("Haftungsausschluss"));

  auto* gruppe = new TKMGruppe(QStringLiteral("Haftungsausschluss für die BIC- und IBAN-Berechnung"), this);
  auto* paneLayout = new QVBoxLayout(gruppe);
  // All kEditionPanes panes are built and filled up front, each with its own text from
  // DisclaimerHtml; SetUp picks which single one becomes visible.
  for (int i = 0; i < kEditionPanes; ++i) {
    auto* pane = new QTextBrowser(gruppe);
    pane->setObjectName(QStringLiteral("Pane%1").arg(i));
    pane->setOpenExternalLinks(true);
    pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A fixed pane size, with the scroll bar always on, keeps the dialog's size the same whichever
    // edition's text is shown.
    pane->setFixedSize(ScaleSize(560, 270, this));
    pane->setHtml(DisclaimerHtml(i));
    pane->hide();
    paneLayout->addWidget(pane);
    Panes[static_cast<std::size_t>(i)] = pane;
  }

  CAusschluss = new TKMCheckBox(
      QStringLiteral("Ich habe diesen Haftungsausschluss gelesen und akzeptiere diesen vollinhaltlich."), this);
  CAusschluss->setObjectName(QStringLiteral("CAusschluss"));
  QFont bold = ControlFont();
  bold.setPointSize(10);
  bold.setBold(true);
  CAusschluss->setFont(bold);
  QPalette red = CAusschluss->palette();
  red.setColor(QPalette::WindowText, QColor(192, 0, 0));
  CAusschluss->setPalette(red);

  BAkzeptiert = new TKMButton(style()->standardIcon(QStyle::SP_DialogApplyButton), QStringLiteral("Akzeptiert"), this);
  BAkzeptiert->setObjectName(QStringLiteral("BAkzeptiert"));
  BAkzeptiert->setDefault(true);
  BAbbrechen = new TKMButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Abbrechen"), this);
  BAbbrechen->setObjectName(QStringLiteral("BAbbrechen"));
  BAbbrechen->setAutoDefault(false);
  BHilfe = MakeHelpButton();

  // The button's enabled state follows the box directly, so unticking it locks "Akzeptiert" again
  // without any handler in this class.
  connect(CAusschluss, &QCheckBox::toggled, BAkzeptiert, &QWidget::setEnabled);
  connect(BAkzeptiert, &QPushButton::clicked, this, &QDialog::accept);
  connect(BAbbrechen, &QPushButton::clicked, this, &QDialog::reject);

  QHBoxLayout* buttons = ButtonRow({}, {BAkzeptiert, BAbbrechen, BHilfe});

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(gruppe);
  layout->addWidget(CAusschluss);
  layout->addLayout(buttons);
  FixSize();
  EnsureSetUp();
}

void THaftungTS::SetUp() {
  // Done before the dialog is first shown, so it never appears with no pane or an open
  // "Akzeptiert": the edition's pane, "Akzeptiert" locked until the box is ticked.
  Panes[static_cast<std::size_t>(PaneForEdition(Context().editionNo))]->show();
  BAkzeptiert->setEnabled(CAusschluss->isChecked());
  SetHelpContext(kDisclaimerHelpContext);
}

// Centres over the parent only for shows that the program asks for, not for spontaneous ones from
// the window system, such as restoring a minimised window.
void THaftungTS::showEvent(QShowEvent* event) {
  TKMDialog::showEvent(event);
  if (!event->spontaneous() && parentWidget() != nullptr) CenterWindow(parentWidget(), this);
}

// The dialog lives on the stack for this one modal run; any result other than Accepted, from Esc,
// "Abbrechen" or the close box, gives false.
bool ShowDisclaimer(GuiContext& context, QWidget* owner) {
  THaftungTS dialog(context, owner);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace tessaro
