// The main window: every tag reaches its dialog, document, address or message; menu, toolbar
// and keys stay disabled until the disclaimer is accepted; the validity messages; the edition
// look; the shutdown.
// The core's record headers come first: they have members named "slots", which Qt's keyword
// macro would otherwise rewrite.
#include "bankdir/records.hpp"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>
#include <vector>

#include "app/gui/help_window.hpp"
#include "app/gui/main_window.hpp"
#include "app/main_actions.hpp"
#include "app/messages.hpp"
#include "app/recording_presenter.hpp"
#include "bankdir/bank_data.hpp"
#include "gui_suites.hpp"

using namespace tessaro;

namespace {

// Messages 26 (a question), 28 and 40, enough to see which box came with which parameters.
const char* const kMessages =
    "INDEX=26\r\nART=3\r\nDEF=2\r\nVeraltet\r\nBis /&1&\\\r\nEOF\r\n"
    "INDEX=28\r\nART=2\r\nG\xFCltigkeit\r\nVon /&1&\\\r\nBis /&2&\\\r\nEOF\r\n"
    "INDEX=40\r\nART=2\r\nNicht verf\xFCgbar\r\nDiese Funktion ist in dieser Version noch nicht verf\xFCgbar.\r\nEOF\r\n";

// Builds one main window over a temporary directory holding the compiled messages and a one-page
// help tree. Each service callback the window invokes is appended to `calls` as a string. This
// lets tests compare strings instead of watching real dialogs, browsers or addresses.
struct Harness {
  QTemporaryDir dir;
  std::unique_ptr<BankData> data;
  MessageService messages;
  // Declared after messages, so member order guarantees the service exists when the recorder is
  // built with its address.
  RecordingPresenter recorder{&messages};
  std::unique_ptr<HelpWindows> help;
  std::vector<std::string> calls;  // what the window did, in order
  // Returned by the disclaimer callback; false stands for the user refusing it.
  bool acceptDisclaimer = true;
  int disclaimers = 0;
  // Returned by the `today` service; tests move it to put the date inside or past the data's
  // validity.
  DateNumber today = DateFromCivil(2025, 7, 1);

  // `dataDir` empty: a directory without bank data.
  std::unique_ptr<TTS_OR_KM> Make(bool withDialogs, int edition = 0, const std::string& dataDir = {}) {
    messages.OpenMsgFile(tessaro_gui_tests::CompileMessages(dir, kMessages));
    // Set after opening, so every box the window raises goes to the recorder, which keeps its
    // number and parameters.
    messages.SetPresenter(&recorder);
    // A minimal index.html is enough for the tests of F1 and tag 911, which check that the help
    // browser shows it.
    QDir(dir.path()).mkpath(QStringLiteral("help"));
    QFile index(dir.filePath(QStringLiteral("help/index.html")));
    if (index.open(QIODevice::WriteOnly)) index.write("<html><body><h1>Inhalt</h1></body></html>");
    index.close();
    help = std::make_unique<HelpWindows>(dir.filePath(QStringLiteral("help")));
    // By default the bank data directory is the temporary one, which holds no bank files, so the
    // validity record stays empty.
    data = std::make_unique<BankData>(dataDir.empty() ? dir.path().toStdString() : dataDir);

    MainWindowServices s;
    s.data = data.get();
    s.messages = &messages;
    s.help = help.get();
    // Editions 0 and 7 are the two looks that editionLook compares.
    s.editionNo = static_cast<std::uint8_t>(edition);
    s.workDir = dir.path().toStdString();
    s.showDisclaimer = [this](GuiContext&, QWidget*) {
      ++disclaimers;
      calls.push_back("disclaimer");
      return acceptDisclaimer;
    };
    s.showInfo = [this](GuiContext&, QWidget*) { calls.push_back("info"); };
    s.openUrl = [this](const QUrl& url) {
      // Local files are recorded by file name only, for example `open ZKASpecNeu.pdf`, so the
      // expectations do not depend on the temporary path; web addresses keep their full text.
      calls.push_back("open " + (url.isLocalFile() ? QFileInfo(url.toLocalFile()).fileName() : url.toString()).toStdString());
    };
    s.today = [this] { return today; };
    // Without dialogs the map stays empty, which dialogsNotBuiltSayNotAvailable relies on to get
    // kMsgNotAvailable for each dialog tag.
    if (withDialogs) {
      const std::pair<FunctionDialog, const char*> dialogs[] = {
          {FunctionDialog::kDkConversion, "dk"},       {FunctionDialog::kFreeConversion, "free"},
          {FunctionDialog::kManualDerivation, "manual"}, {FunctionDialog::kIbanCheck, "iban"},
          {FunctionDialog::kCiCheck, "ci"},            {FunctionDialog::kCountryList, "countries"},
          {FunctionDialog::kBankSearch, "bank search"},
      };
      for (const auto& [kind, name] : dialogs) {
        // Copied into a std::string so the lambda owns its name. A nonzero mode is appended: mode
        // 2 from tag 312 records `dialog countries 2`.
        const std::string n = name;
        s.dialogs[kind] = [this, n](GuiContext&, QWidget*, int mode) {
          calls.push_back("dialog " + n + (mode != 0 ? " " + std::to_string(mode) : std::string()));
        };
      }
    }
    // The services carry raw pointers into this Harness, so it must outlive the window; each test
    // declares the Harness first, so it is destroyed last.
    return std::make_unique<TTS_OR_KM>(std::move(s));
  }
};

class MainWindowSuite : public QObject {
  Q_OBJECT
 private slots:
  // Each row gives a tag, the single call expected (empty: none) and the message number expected
  // (0: none).
  void everyTagReachesItsAction_data() {
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("message");
    QTest::newRow("111") << 111 << "dialog dk" << 0;
    QTest::newRow("112") << 112 << "dialog free" << 0;
    QTest::newRow("118") << 118 << "open ZKASpecNeu.pdf" << 0;
    QTest::newRow("119") << 119 << "open TSBeispiele.pdf" << 0;
    QTest::newRow("211") << 211 << "dialog manual" << 0;
    QTest::newRow("212") << 212 << "dialog iban" << 0;
    QTest::newRow("213") << 213 << "dialog ci" << 0;
    QTest::newRow("214") << 214 << "dialog bank search" << 0;
    QTest::newRow("311") << 311 << "dialog countries 1" << 0;
    QTest::newRow("312") << 312 << "dialog countries 2" << 0;
    // Help is opened through HelpWindows rather than a callback, so nothing is recorded; the
    // browser is checked below instead.
    QTest::newRow("911") << 911 << "" << 0;
    QTest::newRow("912") << 912 << "open https://www.morva-tessaro.example/" << 0;
    // Tag 913 only shows the validity message 28.
    QTest::newRow("913") << 913 << "" << 28;
    QTest::newRow("921") << 921 << "info" << 0;
  }
  // Through the menu entry itself, once the disclaimer was accepted.
  void everyTagReachesItsAction() {
    QFETCH(int, tag);
    QFETCH(QString, call);
    QFETCH(int, message);
    Harness h;
    auto w = h.Make(true);
    // Runs the start sequence by hand so that the disclaimer is accepted. Clearing afterwards
    // drops the disclaimer call and any update question, leaving only what the triggered action
    // does.
    w->SetUp();
    w->TimerFired();
    h.calls.clear();
    h.recorder.Clear();
    QAction* entry = w->ActionOfTag(tag);
    QVERIFY(entry != nullptr);
    QVERIFY(entry->isEnabled());
    // trigger() goes through the action's connected slot, the same route as a menu click.
    entry->trigger();
    if (call.isEmpty()) {
      QVERIFY(h.calls.empty());
    } else {
      QCOMPARE(h.calls.size(), size_t{1});
      QCOMPARE(QString::fromStdString(h.calls[0]), call);
    }
    if (message != 0) {
      QCOMPARE(h.recorder.Numbers(), std::vector<int>{message});
    } else {
      QVERIFY(h.recorder.Shown().empty());
    }
    if (tag == 911) {
      QVERIFY(h.help->Browser() != nullptr);
      QVERIFY(h.help->Browser()->source().toString().endsWith(QStringLiteral("index.html")));
    }
  }

  void toolbarButtonsCarryTheirTags() {
    Harness h;
    auto w = h.Make(true);
    std::vector<int> tags;
    // The tags are collected in toolbar order, so both the set and the order of the buttons are
    // checked.
    for (QAction* a : w->ToolBar()->actions()) {
      tags.push_back(a->data().toInt());
      QVERIFY(!a->icon().isNull());
      QVERIFY(!a->toolTip().isEmpty());
    }
    QCOMPARE(tags, (std::vector<int>{111, 112, 211, 212, 213, 911}));
  }

  void dialogsNotBuiltSayNotAvailable() {
    Harness h;
    auto w = h.Make(false);
    // Only the tags backed by function dialogs; the documents, help, address and info tags do not
    // use the dialog map.
    for (int tag : {111, 112, 211, 212, 213, 311, 312}) {
      h.recorder.Clear();
      w->RunTag(tag);
      QCOMPARE(h.recorder.Numbers(), std::vector<int>{kMsgNotAvailable});
      // found shows the number was present in the compiled message file, not merely requested.
      QVERIFY(h.recorder.Last().found);
    }
    QVERIFY(h.calls.empty());
  }

  // Before the timer has run, and with no validity record at all, the dates are empty.
  void validityWithoutARecordShowsEmptyDates() {
    Harness h;
    auto w = h.Make(true);
    // Called before SetUp, so no validity record has been read and both parameters of message 28
    // are empty.
    w->RunTag(kTagValidity);
    QCOMPARE(h.recorder.Numbers(), std::vector<int>{28});
    QCOMPARE(h.recorder.Last().params[0], std::string());
    QCOMPARE(h.recorder.Last().params[1], std::string());

    // No bank data in the directory: the record stays zero after the timer, and the update
    // question comes at every start (No keeps the address closed).
    w->SetUp();
    h.recorder.Clear();
    // The queued No answers update question 26; the final calls list proves that no address was
    // opened.
    h.recorder.QueueAnswer(kAnswerNo);
    w->TimerFired();
    QCOMPARE(h.recorder.Numbers(), std::vector<int>{26});
    QCOMPARE(h.recorder.Last().params[0], std::string());
    w->RunTag(kTagValidity);
    QCOMPARE(h.recorder.Last().number, 28);
    QCOMPARE(h.recorder.Last().params[0], std::string());
    QCOMPARE(h.recorder.Last().params[1], std::string());
    QCOMPARE(h.calls, std::vector<std::string>{"disclaimer"});
  }

  void validityOfTheSampleDataAndTheUpdateQuestion() {
    Harness h;
    // One day past the last valid day of the sample data, so the update question must come.
    h.today = DateFromCivil(2025, 9, 9);  // one day past the sample data
    auto w = h.Make(true, 0, TESSARO_SAMPLE_DATA);
    w->SetUp();
    // Answering Yes makes the window open the online address, which is the second recorded call.
    h.recorder.QueueAnswer(kAnswerYes);
    w->TimerFired();
    QCOMPARE(h.recorder.Numbers(), std::vector<int>{26});
    QCOMPARE(h.recorder.Last().params[0], std::string("08.09.2025"));
    QCOMPARE(h.calls, (std::vector<std::string>{"disclaimer", "open https://www.morva-tessaro.example/"}));
    w->RunTag(kTagValidity);
    QCOMPARE(h.recorder.Last().params[0], std::string("09.06.2025"));
    QCOMPARE(h.recorder.Last().params[1], std::string("08.09.2025"));

    // Within the validity nothing is asked.
    Harness fresh;
    // On the last valid day itself nothing is asked, so the validity bound is inclusive.
    fresh.today = DateFromCivil(2025, 9, 8);
    auto w2 = fresh.Make(true, 0, TESSARO_SAMPLE_DATA);
    w2->SetUp();
    w2->TimerFired();
    QVERIFY(fresh.recorder.Shown().empty());
  }

  void commandsDisabledUntilTheDisclaimerIsAccepted() {
    Harness h;
    auto w = h.Make(true);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    w->SetUp();  // normally the first activation; a second call does nothing
    QVERIFY(w->StartTimer().isActive());
    // The disclaimer waits for this timer, which is why none has been shown right after SetUp.
    QCOMPARE(w->StartTimer().interval(), kStartupDelayMs);
    QCOMPARE(h.disclaimers, 0);

    QVERIFY(!w->CommandsEnabled());
    QVERIFY(!w->menuBar()->isEnabled());
    QVERIFY(!w->ToolBar()->isEnabled());
    for (int tag : {111, 112, 118, 119, 211, 212, 213, 311, 312, 911, 912, 913, 921})
      QVERIFY(!w->ActionOfTag(tag)->isEnabled());
    for (QAction* a : w->ToolBar()->actions()) QVERIFY(!a->isEnabled());
    // Neither F1 nor Esc works yet.
    QTest::keyClick(w.get(), Qt::Key_F1);
    QVERIFY(h.help->Browser() == nullptr);
    QTest::keyClick(w.get(), Qt::Key_Escape);
    QVERIFY(w->isVisible());
    // While commands are disabled, neither Esc nor ShutDown closes the window.
    QVERIFY(!w->ShutDown());

    // The timer brings the disclaimer; accepted, everything works.
    QTRY_COMPARE_WITH_TIMEOUT(h.disclaimers, 1, 3000);
    QVERIFY(w->CommandsEnabled());
    QVERIFY(w->menuBar()->isEnabled());
    QVERIFY(w->ToolBar()->isEnabled());
    for (QAction* a : w->ToolBar()->actions()) QVERIFY(a->isEnabled());
    QTest::keyClick(w.get(), Qt::Key_F1);
    QVERIFY(h.help->Browser() != nullptr);
    // The help is closed and the main window activated again so that Esc reaches the main window
    // rather than the help browser.
    h.help->CloseAllHelp();
    w->activateWindow();
    QTest::keyClick(w.get(), Qt::Key_Escape);
    // Polled, since the close may land after the key event returns; once the window is closed,
    // ShutDown reports true.
    QTRY_VERIFY(!w->isVisible());
    QVERIFY(w->ShutDown());
  }

  void refusedDisclaimerClosesAndShutsDown() {
    Harness h;
    h.acceptDisclaimer = false;
    auto w = h.Make(true);
    w->show();
    w->SetUp();
    // Called directly, so the refusal takes effect without waiting for the startup delay.
    w->TimerFired();
    QVERIFY(!w->isVisible());
    QVERIFY(w->ShutDown());
    QVERIFY(!w->CommandsEnabled());
    QVERIFY(!h.messages.IsOpen());  // the message file is closed at shutdown
    QVERIFY(h.recorder.Shown().empty());  // no validity question after a refusal
  }

  void editionLook() {
    Harness h;
    // The sample installation's picture is found in the working directory.
    QImage(40, 20, QImage::Format_RGB32).save(h.dir.filePath(QStringLiteral("MorvaBackground.bmp")), "BMP");
    auto w = h.Make(true, 0);
    w->SetUp();
    QCOMPARE(w->windowTitle(), QStringLiteral("Morva-Tessaro"));
    QCOMPARE(w->width(), 551);
    // Only the client height below the menu bar is fixed, because the menu bar's own height
    // depends on the platform style.
    QCOMPARE(w->height() - w->menuBar()->sizeHint().height(), kMainClientHeight);
    QVERIFY(!w->PictureArea()->isHidden());
    QVERIFY(!w->PictureArea()->pixmap().isNull());
    QCOMPARE(w->ActionOfTag(kTagHelp)->text(), QStringLiteral("Hilfe zum Morva-Tessaro"));
    QVERIFY(!w->windowIcon().isNull());

    Harness other;
    // Edition 7 hides the picture area and uses the plain name in the title and the menu texts.
    auto w7 = other.Make(true, 7);
    w7->SetUp();
    QCOMPARE(w7->windowTitle(), QStringLiteral("Tessaro"));
    QCOMPARE(w7->width(), 551);
    QVERIFY(w7->PictureArea()->isHidden());
    QCOMPARE(w7->ActionOfTag(kTagOnline)->text(), QStringLiteral("Tessaro Online"));
  }
};

}  // namespace

namespace tessaro_gui_tests {
// Listed as "mainwindow" in the runner's suite table.
std::unique_ptr<QObject> MakeMainWindowSuite() { return std::make_unique<MainWindowSuite>(); }
}  // namespace tessaro_gui_tests

#include "main_window_suite.moc"
