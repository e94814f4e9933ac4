// The disclaimer and the information dialog.
#include <QPlainTextEdit>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>

#include "app/gui/gui_context.hpp"
#include "app/gui/help_window.hpp"
#include "app/help_map.hpp"
#include "dialogs/haftung.hpp"
#include "dialogs/info.hpp"
#include "gui_suites.hpp"

using namespace tessaro;

namespace {

// Tests the disclaimer dialog and the information dialog by clicking and typing into them as a
// user would, changing one context field per case. Tests that need the dialog modal queue a
// zero-delay timer before calling ShowDisclaimer. The timer's lambda runs inside the modal loop,
// finds the dialog as the active modal widget, acts on it and must close it so the call returns.
// VisiblePane returns the index of the first pane not explicitly hidden, or -1. It tests isHidden
// rather than isVisible because some dialogs are never shown, and then every pane would count as
// invisible.
int VisiblePane(const THaftungTS& dialog) {
  for (std::size_t i = 0; i < dialog.Panes.size(); ++i)
    if (!dialog.Panes[i]->isHidden()) return static_cast<int>(i);
  return -1;
}

class DialogsSuite : public QObject {
  Q_OBJECT
 private slots:
  void acceptFollowsTheCheckBox() {
    GuiContext context;
    THaftungTS dialog(context, nullptr);
    dialog.show();
    QVERIFY(!dialog.BAkzeptiert->isEnabled());
    QTest::mouseClick(dialog.CAusschluss, Qt::LeftButton);
    QVERIFY(dialog.BAkzeptiert->isEnabled());
    QTest::mouseClick(dialog.CAusschluss, Qt::LeftButton);
    QVERIFY(!dialog.BAkzeptiert->isEnabled());
    // The third click ticks the box again, so the accept button is enabled when it is clicked.
    QTest::mouseClick(dialog.CAusschluss, Qt::LeftButton);
    QTest::mouseClick(dialog.BAkzeptiert, Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
  }

  // Esc refuses the disclaimer (the main window then ends the program), even when the box is
  // ticked and the focus sits in the text pane.
  void escapeRefuses() {
    GuiContext context;
    // A zero-delay timer fires only once ShowDisclaimer's modal loop is running, so the active
    // modal widget is the disclaimer.
    QTimer::singleShot(0, [] {
      auto* dialog = qobject_cast<THaftungTS*>(QApplication::activeModalWidget());
      QVERIFY(dialog != nullptr);
      dialog->CAusschluss->setChecked(true);
      dialog->Panes[0]->setFocus();
      QTest::keyClick(dialog->Panes[0], Qt::Key_Escape);
    });
    // False means the disclaimer was refused.
    QVERIFY(!ShowDisclaimer(context, nullptr));
  }

  // F1 (from any control) and the help button open the dialog's help page.
  void helpKeyAndButtonOpenTheDialogsPage() {
    QTemporaryDir dir;
    HelpWindows help(dir.path());  // no pages: the window names the missing page
    GuiContext context;
    context.help = &help;
    THaftungTS dialog(context, nullptr);
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // With no pages present, the help window's text names the page it was asked for, so finding
    // this name proves which page was requested.
    const QString page = QString::fromStdString(HelpPageForContext(kDisclaimerHelpContext));
    dialog.CAusschluss->setFocus();
    QTest::keyClick(dialog.CAusschluss, Qt::Key_F1);
    QVERIFY(help.Browser() != nullptr);
    QVERIFY(help.Browser()->toPlainText().contains(page));
    // Closing first means the next check needs a window opened by the button, not the one F1 left
    // open.
    help.CloseAllHelp();
    QTest::mouseClick(dialog.BHilfe, Qt::LeftButton);
    QVERIFY(help.Browser() != nullptr);
    QVERIFY(help.Browser()->toPlainText().contains(page));
  }

  // A dialog blocks only its owner: the help window opened from it takes clicks meanwhile.
  void helpStaysUsableWhileTheDialogIsOpen() {
    QTemporaryDir dir;
    HelpWindows help(dir.path());
    GuiContext context;
    context.help = &help;
    QWidget owner;
    owner.show();
    bool contentsReached = false;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<THaftungTS*>(QApplication::activeModalWidget());
      QVERIFY(dialog != nullptr);
      dialog->ShowHelp();
      QWidget* window = help.Browser()->window();
      QToolButton* contents = nullptr;
      for (auto* button : window->findChildren<QToolButton*>())
        if (button->text() == QStringLiteral("Inhalt")) contents = button;
      QVERIFY(contents != nullptr);
      // Through the window system, where a blocked window drops the click.
      window->show();
      QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                        contents->mapTo(window, contents->rect().center()));
      // Clicking "Inhalt" in the empty help directory shows a text naming index.html; this flag
      // records whether the blocked-window rule dropped the click.
      contentsReached = help.Browser()->toPlainText().contains(QStringLiteral("index.html"));
      // Rejecting ends the modal loop so ShowDisclaimer returns and the flag can be checked.
      dialog->reject();
    });
    ShowDisclaimer(context, &owner);
    QVERIFY(contentsReached);
  }

  void paneFollowsTheEdition_data() {
    QTest::addColumn<int>("edition");
    QTest::addColumn<int>("pane");
    QTest::newRow("general") << 0 << 0;
    QTest::newRow("edition 3") << 3 << 3;
    // Edition 7 has no pane of its own and falls back to the general pane 0.
    QTest::newRow("unknown edition") << 7 << 0;
  }
  void paneFollowsTheEdition() {
    QFETCH(int, edition);
    QFETCH(int, pane);
    GuiContext context;
    context.editionNo = static_cast<std::uint8_t>(edition);
    THaftungTS dialog(context, nullptr);
    QCOMPARE(VisiblePane(dialog), pane);
    // Every terms pane quotes ISO 13616, so this confirms the selected pane holds the terms text.
    QVERIFY(dialog.Panes[static_cast<std::size_t>(pane)]->toPlainText().contains(QStringLiteral("ISO 13616")));
  }

  void infoShowsVersionOwnerAndLogo_data() {
    QTest::addColumn<int>("edition");
    QTest::addColumn<int>("logo");  // -1: none
    QTest::newRow("edition 0") << 0 << 0;
    QTest::newRow("edition 1") << 1 << -1;
    QTest::newRow("edition 2") << 2 << 1;
    // The temporary work directory holds no picture, so edition 4 shows no logo.
    QTest::newRow("edition 4 without its picture") << 4 << -1;
    QTest::newRow("unknown edition") << 9 << -1;
  }
  void infoShowsVersionOwnerAndLogo() {
    QFETCH(int, edition);
    QFETCH(int, logo);
    QTemporaryDir work;
    GuiContext context;
    context.editionNo = static_cast<std::uint8_t>(edition);
    context.programTitle = QStringLiteral("Borea-Tessaro");
    context.workDir = work.path().toStdString();
    TInfoTS dialog(context, nullptr);
    QCOMPARE(dialog.SVersion->text(), QStringLiteral("Version 5.22 vom 08.02.2025"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Borea-Tessaro"));
    QCOMPARE(dialog.SLabel1->text(), OwnerLinesForEdition(edition).first);
    // Exactly the expected logo is shown; with -1, all three stay hidden.
    for (int i = 0; i < 3; ++i) QCOMPARE(!dialog.Logos[static_cast<std::size_t>(i)]->isHidden(), i == logo);
    // The terms shown follow PaneForEdition, the same edition-to-pane mapping the disclaimer uses.
    QVERIFY(!dialog.Terms[static_cast<std::size_t>(PaneForEdition(edition))]->isHidden());
  }
};

}  // namespace

namespace tessaro_gui_tests {
// The suite runner takes ownership of the suite through this factory.
std::unique_ptr<QObject> MakeDialogsSuite() { return std::make_unique<DialogsSuite>(); }
}  // namespace tessaro_gui_tests

#include "dialogs_suite.moc"
