// The Qt side of the shell: the message presenter, placement on real windows, the help
// window and the window routines.
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QFile>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeView>
#include <QElapsedTimer>

#include "app/gui/help_window.hpp"
#include "app/gui/placement_window.hpp"
#include "app/gui/qt_presenter.hpp"
#include "app/gui/window_routines.hpp"
#include "app/help_map.hpp"
#include "app/placement.hpp"
#include "gui_suites.hpp"

using namespace tessaro;

namespace {

// Returns a message box marked as found with the given kind and default button; the CRLF in the
// body and the code-page title let the presenter tests check that line ends become a single
// newline and that the title reaches Qt as "Prüfung".
MessageBox Box(int kind, int defaultButton) {
  MessageBox box;
  box.found = true;
  box.kind = kind;
  box.defaultButton = defaultButton;
  // The literal is split in two so the hex escape ends after FC; written as one literal, the
  // following f would be read as one more hex digit.
  box.title = "Pr\xFC" "fung";  // "Prüfung" in code page 1252
  box.body = "Zeile 1\r\nZeile 2";
  return box;
}

class ShellSuite : public QObject {
  Q_OBJECT
 private slots:
  // Each row maps a box kind and default button number to the expected icon, button set and
  // default standard button. The default button number only changes the result for kind 3, where 1
  // picks Yes and 2 picks No. Kind 9 shows that an unknown kind gets no icon and a plain Ok.
  void presenterBuildsTheBoxOfTheKind_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("defaultButton");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("defaultStd");
    QTest::newRow("1 exclamation") << 1 << 1 << int(QMessageBox::Warning) << int(QMessageBox::Ok) << int(QMessageBox::Ok);
    QTest::newRow("2 information") << 2 << 2 << int(QMessageBox::Information) << int(QMessageBox::Ok) << int(QMessageBox::Ok);
    QTest::newRow("3 question, Yes default") << 3 << 1 << int(QMessageBox::Question) << int(QMessageBox::Yes | QMessageBox::No) << int(QMessageBox::Yes);
    QTest::newRow("3 question, No default") << 3 << 2 << int(QMessageBox::Question) << int(QMessageBox::Yes | QMessageBox::No) << int(QMessageBox::No);
    QTest::newRow("4 stop") << 4 << 1 << int(QMessageBox::Critical) << int(QMessageBox::Ok) << int(QMessageBox::Ok);
    QTest::newRow("other kind") << 9 << 1 << int(QMessageBox::NoIcon) << int(QMessageBox::Ok) << int(QMessageBox::Ok);
  }
  void presenterBuildsTheBoxOfTheKind() {
    QFETCH(int, kind);
    QFETCH(int, defaultButton);
    QFETCH(int, icon);
    QFETCH(int, buttons);
    QFETCH(int, defaultStd);
    const auto box = BuildQtMessageBox(nullptr, Box(kind, defaultButton));
    // The icon and button flags are compared as int because the rows carry their expectations as
    // int columns.
    QCOMPARE(int(box->icon()), icon);
    QCOMPARE(int(box->standardButtons()), buttons);
    // The default button widget is mapped back to its standard button so that it can be compared
    // with the row's defaultStd value.
    QCOMPARE(int(box->standardButton(box->defaultButton())), defaultStd);
    QCOMPARE(box->windowTitle(), QStringLiteral("Prüfung"));
    QCOMPARE(box->text(), QStringLiteral("Zeile 1\nZeile 2"));
  }

  void presenterAnswersWithTheButtonPressed() {
    QCOMPARE(AnswerForButton(QMessageBox::Yes), kAnswerYes);
    QCOMPARE(AnswerForButton(QMessageBox::No), kAnswerNo);
    QCOMPARE(AnswerForButton(QMessageBox::Ok), kAnswerOk);
    // A real modal run, closed with Esc: the question answers No.
    QTimer::singleShot(0, [] {
      // The zero-delay timer only fires once Present has entered its modal loop, so the active
      // modal widget here is the box being shown.
      QWidget* box = QApplication::activeModalWidget();
      QVERIFY(box != nullptr);
      QTest::keyClick(box, Qt::Key_Escape);
    });
    QtMessagePresenter presenter;
    // Box(3, 1) is a question with Yes as the default, so a No answer can only come from the Esc
    // key and not from the default button.
    QCOMPARE(presenter.Present(nullptr, Box(3, 1)), kAnswerNo);
  }

  // With the placement switch off (this system) a dialog is centred over its parent and the
  // call gives false, whatever the slot holds; with it on the stored place is used.
  void restorePlacementCentresOrApplies() {
    QTemporaryDir dir;
    const std::string work = dir.path().toStdString();
    // Slot 5 holds the place 40, 30, which only the switched-on call below may apply.
    SavePlacement(work, 5, 40, 30, 0, 0);
    QWidget parent;
    parent.setGeometry(100, 100, 401, 300);
    QWidget dialog;
    dialog.resize(200, 100);
    QVERIFY(!RestorePlacement(&parent, 5, &dialog, work));
    // Both expectations use the frame rectangles and integer division, so a frame added by the
    // platform does not upset the centring check.
    const QRect outer = parent.frameGeometry();
    QCOMPARE(dialog.frameGeometry().left(), outer.left() + (outer.width() - dialog.frameGeometry().width()) / 2);
    QCOMPARE(dialog.frameGeometry().top(), outer.top() + (outer.height() - dialog.frameGeometry().height()) / 2);
    // The extra true turns the placement switch on, so the stored place is applied and the call
    // gives true.
    QVERIFY(RestorePlacement(&parent, 5, &dialog, work, true));
    QCOMPARE(dialog.frameGeometry().topLeft(), QPoint(40, 30));
    // Saved from the window and read back by the core.
    dialog.move(70, 60);
    SaveWindowPlacement(6, &dialog, false, work);
    const auto stored = ReadPlacement(work, 6);
    QVERIFY(stored.has_value());
    // Only the position round-trips. The stored width reads back as 0.
    QCOMPARE(QPoint(stored->left, stored->top), dialog.frameGeometry().topLeft());
    QCOMPARE(stored->width, 0);
  }

  void helpOpensThePageOfTheContext() {
    QTemporaryDir dir;
    // Both index.html and the page for context 500006 are written, so that the browser has a real
    // file for the page name that the context maps to.
    const QString page = QString::fromStdString(HelpPageForContext(500006));
    for (const QString& name : {QStringLiteral("index.html"), page}) {
      QFile file(QDir(dir.path()).filePath(name));
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(QStringLiteral("<html><head><title>%1</title></head><body>Seite %1</body></html>").arg(name).toUtf8());
    }
    // The variable is unset straight after the lookup, so HelpWindows below finds the directory
    // only through its explicit argument.
    qputenv("TESSARO_HELP_DIR", dir.path().toUtf8());
    QCOMPARE(FindHelpDirectory(QString(), QString()), QDir(dir.path()).absolutePath());
    qunsetenv("TESSARO_HELP_DIR");

    HelpWindows help(dir.path());
    help.ShowContext(500006);
    QVERIFY(help.Browser() != nullptr);
    QCOMPARE(help.Browser()->source().fileName(), page);
    // A missing page puts a not-found text into the same browser instead of closing it.
    help.ShowPage(QStringLiteral("fehlt.html"));
    QVERIFY(help.Browser()->toPlainText().contains(QStringLiteral("Hilfeseite nicht gefunden")));
    help.CloseAllHelp();
    QVERIFY(help.Browser() == nullptr);
  }

  // The first row gives (301-100)/2 = 100 and (201-100)/2 = 50. In the second row the inner window
  // is larger: 10 + (100-201)/2 = 10 + (-50) = -40 and 10 + (100-151)/2 = 10 + (-25) = -15. Here
  // -50.5 truncates to -50, not -51.
  void centerWindowRoundsTowardZero_data() {
    QTest::addColumn<QRect>("outer");
    QTest::addColumn<QSize>("inner");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("odd difference") << QRect(0, 0, 301, 201) << QSize(100, 100) << QPoint(100, 50);
    QTest::newRow("inner larger") << QRect(10, 10, 100, 100) << QSize(201, 151) << QPoint(-40, -15);
  }
  void centerWindowRoundsTowardZero() {
    QFETCH(QRect, outer);
    QFETCH(QSize, inner);
    QFETCH(QPoint, expected);
    QWidget window;
    window.resize(inner);
    CenterWindow(outer, &window);
    QCOMPARE(window.frameGeometry().topLeft(), expected);
  }

  void columnPercentOfTheClientWidth() {
    QStandardItemModel model(1, 4);
    QTreeView list;
    list.setModel(&model);
    list.resize(420, 200);
    // The view is shown first so that the viewport width read next is its laid-out width.
    list.show();
    const int client = list.viewport()->width();
    SetColumnPercent(&list, 0, 26);
    SetColumnPercent(&list, 3, 53);
    // Widths are rounded to the nearest pixel. With a 400-pixel viewport, columns 0 and 3 would be
    // 104 and 212.
    QCOMPARE(list.header()->sectionSize(0), int(std::lround(client * 0.26)));
    QCOMPARE(list.header()->sectionSize(3), int(std::lround(client * 0.53)));
  }

  void cursorKinds() {
    // Two kinds are set in a row, yet a single 0 leaves no override cursor. So a new kind replaces
    // the old one instead of stacking on Qt's override cursor stack.
    SetCursorKind(1);
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    SetCursorKind(2);
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);
    SetCursorKind(0);
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
  }

  void waitMsWaitsAndLetsEventsRun() {
    bool ran = false;
    // The 10 ms timer can only fire if WaitMs runs the event loop while it waits.
    QTimer::singleShot(10, [&ran] { ran = true; });
    QElapsedTimer clock;
    clock.start();
    WaitMs(60);
    QVERIFY(clock.elapsed() >= 60);
    QVERIFY(ran);
  }
};

}  // namespace

namespace tessaro_gui_tests {
std::unique_ptr<QObject> MakeShellSuite() { return std::make_unique<ShellSuite>(); }
}  // namespace tessaro_gui_tests

#include "shell_suite.moc"
