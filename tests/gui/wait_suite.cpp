// The wait window and its state: option bits, the unknown number, clamping, the owner lock.
#include <QProgressBar>

#include "dialogs/wait_form.hpp"
#include "gui_suites.hpp"

using namespace tessaro;

namespace {

// Message 101 with a cancel button, message 103 of box kind 2 (its button reads "Beenden").
const std::string kSource =
    "INDEX=101\r\nART=1\r\nDatei wird umgesetzt\r\nBitte warten Sie,\r\nbis die Datei\r\numgesetzt ist.\r\nEOF\r\n"
    "INDEX=103\r\nART=2\r\nFertig\r\nDie Umsetzung ist beendet.\r\nEOF\r\n";

// One message file is compiled and opened once for the whole suite. Each test builds its own
// WaitState over it, so window state never carries from one test to the next.
class WaitSuite : public QObject {
  Q_OBJECT
 private slots:
  // If initTestCase fails, QtTest skips the remaining tests, so no test runs without its messages.
  void initTestCase() {
    QVERIFY(dir_.isValid());
    const std::string path = tessaro_gui_tests::CompileMessages(dir_, kSource);
    QVERIFY(!path.empty());
    QVERIFY(messages_.OpenMsgFile(path));
  }

  // Bit 1 shows the cancel button and bit 2 shows the bar. Whenever the button is shown, the bar
  // narrows from 333 to 235 unscaled pixels.
  void optionBitsChooseButtonAndBar_data() {
    QTest::addColumn<int>("options");
    QTest::addColumn<bool>("button");
    QTest::addColumn<bool>("bar");
    QTest::addColumn<int>("barWidth");
    QTest::newRow("none") << 0 << false << false << 333;
    QTest::newRow("cancel only") << 1 << true << false << 235;
    QTest::newRow("bar only, full width") << 2 << false << true << 333;
    QTest::newRow("both, as the runs use it") << 3 << true << true << 235;
  }
  void optionBitsChooseButtonAndBar() {
    QFETCH(int, options);
    QFETCH(bool, button);
    QFETCH(bool, bar);
    QFETCH(int, barWidth);
    WaitState wait(&messages_);
    QWidget owner;
    wait.ShowWait(&owner, 101, options);
    TWaitForm* form = wait.Window();
    QVERIFY(form != nullptr);
    QCOMPARE(form->BAbbruch->isVisible(), button);
    QCOMPARE(form->Bar->isVisible(), bar);
    // The row width goes through ScalePx with the form, so the expected values stay in unscaled
    // units.
    QCOMPARE(form->Bar->width(), ScalePx(barWidth, form));
    QCOMPARE(form->windowTitle(), QStringLiteral("Datei wird umgesetzt"));
    QCOMPARE(form->Lines[0]->text(), QStringLiteral("Bitte warten Sie,"));
    QCOMPARE(form->Lines[2]->text(), QStringLiteral("umgesetzt ist."));
    QCOMPARE(form->BAbbruch->text(), QStringLiteral("Abbrechen"));
  }

  void boxKindTwoTurnsTheButtonIntoBeenden() {
    WaitState wait(&messages_);
    // Options 3 is passed so that the button is visible while its text is checked.
    wait.ShowWait(nullptr, 103, 3);
    QCOMPARE(wait.Window()->BAbbruch->text(), QStringLiteral("Beenden"));
  }

  void unknownNumberShowsFalscheKennung() {
    WaitState wait(&messages_);
    wait.ShowWait(nullptr, 1201, 3);
    TWaitForm* form = wait.Window();
    QCOMPARE(form->windowTitle(), QStringLiteral("Falsche Kennung"));
    QCOMPARE(form->Lines[1]->text(), QStringLiteral("Es wurde eine ungültige"));
    QCOMPARE(form->Lines[2]->text(), QStringLiteral("Kennung übergeben"));
    QCOMPARE(form->Lines[4]->text(), QStringLiteral("Kennung: 1201"));
  }

  void progressIsClampedAndIgnoredWhenHidden() {
    WaitState wait(&messages_);
    // Calls made before ShowWait and after HideWait have no window to act on. The test only
    // requires that they do nothing.
    wait.SetWaitProgress(50);  // nothing shown: nothing happens
    wait.ShowWait(nullptr, 101, 3);
    // Out-of-range values are clamped: 150 shows as 100 and -3 shows as 0.
    wait.SetWaitProgress(150);
    QCOMPARE(wait.Window()->Bar->value(), 100);
    wait.SetWaitProgress(-3);
    QCOMPARE(wait.Window()->Bar->value(), 0);
    wait.SetWaitProgress(42);
    QCOMPARE(wait.Window()->Bar->value(), 42);
    wait.HideWait();
    QVERIFY(wait.Window() == nullptr);
    wait.SetWaitProgress(70);
  }

  // A conversion run follows the window through its hooks: bytes become percent, and the
  // cancel button stops the run.
  void runHooksDriveTheWindow() {
    WaitState wait(&messages_);
    wait.ShowWait(nullptr, 101, 3);
    const RunHooks hooks = WaitHooks(wait);
    // The progress hook turns bytes into percent: 50 of 200 gives 25, and 300 of 200 would be 150
    // and is clamped to 100.
    hooks.progress(50, 200);
    QCOMPARE(wait.Window()->Bar->value(), 25);
    hooks.progress(300, 200);
    QCOMPARE(wait.Window()->Bar->value(), 100);
    QVERIFY(!hooks.cancelled());
    // Clicking the button sets the same flag that the cancelled hook reads, which is how the
    // window stops a run.
    QTest::mouseClick(wait.Window()->BAbbruch, Qt::LeftButton);
    QVERIFY(hooks.cancelled());
  }

  // ShowWait locks the owner, clears an old cancel and starts the bar at 0 by itself, without
  // waiting for the window to be activated; a second ShowWait keeps the first window.
  void showWaitLocksTheOwnerAtOnce() {
    WaitState wait(&messages_);
    QWidget owner;
    owner.show();
    // The cancel flag is set beforehand only to show that ShowWait clears it.
    wait.SetWaitCancelled(true);
    wait.ShowWait(&owner, 101, 3);
    QVERIFY(!owner.isEnabled());
    QVERIFY(!wait.WaitCancelled());
    QCOMPARE(wait.Window()->Bar->value(), 0);
    QVERIFY(wait.Window()->isEnabled());
    TWaitForm* first = wait.Window();
    // A different message and different options on the second call still leave the first window in
    // place.
    wait.ShowWait(&owner, 103, 0);
    QCOMPARE(wait.Window(), first);
    QTest::mouseClick(first->BAbbruch, Qt::LeftButton);
    QVERIFY(wait.WaitCancelled());
    QVERIFY(wait.Shown());
    wait.HideWait();
    // HideWait gives the owner back its enabled state.
    QVERIFY(owner.isEnabled());
    QVERIFY(!wait.Shown());
  }

 private:
  // dir_ is declared before messages_, so it is destroyed after it, and the opened message file's
  // directory outlives the service.
  QTemporaryDir dir_;
  MessageService messages_;
};

}  // namespace

namespace tessaro_gui_tests {
// Hands the suite to the shared GUI test runner as a plain QObject.
std::unique_ptr<QObject> MakeWaitSuite() { return std::make_unique<WaitSuite>(); }
}  // namespace tessaro_gui_tests

#include "wait_suite.moc"
