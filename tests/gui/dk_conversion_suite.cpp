// The DK conversion dialog TZKAFormTS, driven as a user does: "Laden" and "Speichern" with the
// file dialogs answered by the test, the selections changed with the keyboard, the cancel
// button of the wait window pressed during a run. Messages are recorded, files are small and
// generated in a temporary directory.
#include "app/data_deriver.hpp"
#include "bankdir/bank_data.hpp"
#include "convert/deriver.hpp"
#include "derive/derivation_result.hpp"
#include "mkdata.hpp"

#include <QComboBox>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QPlainTextEdit>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "app/gui/gui_context.hpp"
#include "app/messages.hpp"
#include "app/recording_presenter.hpp"
#include "dialogs/dk_conversion.hpp"
#include "dialogs/wait_form.hpp"
#include "gui_suites.hpp"

using namespace tessaro;

namespace {

// Bank code 12345678 gives an IBAN; every other one is unknown. `delay` slows each line down,
// so that a run lasts long enough to be cancelled.
class TestDeriver : public Deriver {
 public:
  explicit TestDeriver(std::chrono::microseconds delay) : delay_(delay) {}
  void Derive(const CountryContext&, std::string_view bank, std::string_view account, DerivationResult& out) override {
    if (delay_.count() > 0) std::this_thread::sleep_for(delay_);
    ClearResult(out);
    if (bank != "12345678") {
      out.Status.set(kBankUnknown | kBicMissing);
      return;
    }
    out.Bic.assign("TESTDEFFXXX");
    out.Iban.assign("DE0212345678" + std::string(account));
  }

 private:
  std::chrono::microseconds delay_;
};

std::string ReadAll(const QString& path) {
  std::ifstream f(path.toStdString(), std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

void WriteAll(const QString& path, const std::string& bytes) {
  std::ofstream(path.toStdString(), std::ios::binary) << bytes;
}

std::vector<std::string> CrLfLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  for (std::size_t e = text.find("\r\n"); e != std::string::npos; e = text.find("\r\n", pos)) {
    lines.push_back(text.substr(pos, e - pos));
    pos = e + 2;
  }
  if (pos < text.size()) lines.push_back(text.substr(pos) + "<no CR LF>");
  return lines;
}

// The result line of request line `i` of RequestLines.
std::string ResultLine(std::size_t i) {
  const std::string n = std::to_string(i);
  return "\"DE\";\"" + n + "\";\"Name\";;;12345678;" + n + ";;\"TESTDEFFXXX\";\"DE0212345678" +
         std::string(10 - n.size(), '0') + n + "\";;00";
}

std::string RequestLines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "\"DE\";\"" + std::to_string(i) + "\";\"Name\";\"\";\"\";12345678;" + std::to_string(i) + "\r\n";
  return text;
}

// The dialog with recorded messages, a wait window, and file dialogs that answer with the
// paths queued in `opens` and `saves` (an empty path is a cancelled dialog).
struct Harness {
  explicit Harness(std::chrono::microseconds delay = std::chrono::microseconds(0))
      : Harness([delay] { return std::make_unique<TestDeriver>(delay); }, 1, ConversionRunTiming{0, 0, 10}) {}
  Harness(DeriverFactory makeDeriver, int threads, ConversionRunTiming timing) : wait(&messages) {
    messages.SetPresenter(&recorder);
    context.messages = &messages;
    context.wait = &wait;
    context.workDir = dir.path().toStdString();
    DkConversionServices services;
    services.makeDeriver = std::move(makeDeriver);
    services.files.open = [this](QWidget*, const QString&, const QString&, const QString&) { return Next(opens); };
    services.files.save = [this](QWidget*, const QString&, const QString&, const QString&) { return Next(saves); };
    services.threads = threads;
    services.timing = timing;
    dialog = std::make_unique<TZKAFormTS>(context, std::move(services), nullptr);
    dialog->show();
  }
  static QString Next(std::deque<QString>& queue) {
    if (queue.empty()) return {};
    QString p = queue.front();
    queue.pop_front();
    return p;
  }
  QString File(const QString& name) const { return dir.filePath(name); }
  QString Write(const QString& name, const std::string& bytes) const {
    WriteAll(File(name), bytes);
    return File(name);
  }
  void Load(const QString& path) {
    opens.push_back(path);
    QTest::mouseClick(dialog->BLaden, Qt::LeftButton);
  }
  void Save(const QString& path) {
    saves.push_back(path);
    QTest::mouseClick(dialog->BSpeichern, Qt::LeftButton);
  }
  QStringList PreviewLines() const { return dialog->Memo->toPlainText().split(QLatin1Char('\n')); }

  QTemporaryDir dir;
  MessageService messages;
  RecordingPresenter recorder{&messages};
  WaitState wait;
  GuiContext context;
  std::deque<QString> opens;
  std::deque<QString> saves;
  std::unique_ptr<TZKAFormTS> dialog;
};

class DkConversionSuite : public QObject {
  Q_OBJECT
 private slots:
  // The first line decides format, separator and delimiter; the lines shown are reduced to
  // the valid characters.
  void loadRecognisesTheLayout_data() {
    QTest::addColumn<QString>("content");
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("trenn");
    QTest::addColumn<int>("grenze");
    QTest::addColumn<QString>("hint");
    QTest::newRow("comma inside a field before the semicolons")
        << QStringLiteral("\"DE\";\"Meier, Anna\";\"x\"\r\n") << 0 << int(kTrennComma) << int(kGrenzeQuote)
        << QStringLiteral("2 Datenfelder");
    QTest::newRow("TAB before semicolon") << QStringLiteral("DE\t'a';b\r\n") << 0 << int(kTrennTab)
                                          << int(kGrenzeApostrophe) << QStringLiteral("2 Datenfelder");
    QTest::newRow("semicolons") << QStringLiteral("DE;/a/;b;c\r\n") << 0 << int(kTrennSemicolon) << int(kGrenzeSlash)
                                << QStringLiteral("4 Datenfelder");
    QTest::newRow("no separator: fixed length") << QStringLiteral("DE    12345678\r\n") << 1 << int(kTrennNone)
                                                << int(kGrenzeNone) << QString();
  }
  void loadRecognisesTheLayout() {
    QFETCH(QString, content);
    QFETCH(int, format);
    QFETCH(int, trenn);
    QFETCH(int, grenze);
    QFETCH(QString, hint);
    Harness h;
    QVERIFY(!h.dialog->BSpeichern->isEnabled());
    h.Load(h.Write(QStringLiteral("hin.txt"), content.toStdString() + "DE\x01 2\r\n"));
    QCOMPARE(h.recorder.Numbers(), std::vector<int>{3});
    QVERIFY(h.dialog->BSpeichern->isEnabled());
    QCOMPARE(h.dialog->CFormat->currentIndex(), format);
    QCOMPARE(h.dialog->CTrenn->currentIndex(), trenn);
    QCOMPARE(h.dialog->CGrenze->currentIndex(), grenze);
    QCOMPARE(h.dialog->SHinweis->text(), hint);
    QCOMPARE(h.dialog->CTrenn->isEnabled(), format == 0);
    QCOMPARE(h.dialog->SGrenze->isEnabled(), format == 0);
    const QStringList preview = h.PreviewLines();
    const int rulers = format == 1 ? 2 : 0;
    QCOMPARE(preview.size(), rulers + 2);
    if (rulers != 0) QVERIFY(preview[0].startsWith(QStringLiteral("         1         2")));
    QCOMPARE(preview[rulers], content.trimmed());
    QCOMPARE(preview[rulers + 1], QStringLiteral("DE 2"));
  }

  // A refused load leaves nothing to convert; a cancelled file dialog changes nothing.
  void refusedLoadClearsAndCancelledChoiceKeeps() {
    Harness h;
    const QString good = h.Write(QStringLiteral("hin.txt"), RequestLines(3));
    h.Load(good);
    const QString preview = h.dialog->Memo->toPlainText();
    h.Load(QString());  // the user cancels the file dialog
    QCOMPARE(h.recorder.Numbers(), std::vector<int>{3});
    QCOMPARE(h.dialog->InputFile().path, good.toStdString());
    QCOMPARE(h.dialog->Memo->toPlainText(), preview);
    QVERIFY(h.dialog->BSpeichern->isEnabled());

    h.Load(h.Write(QStringLiteral("klein.txt"), "\"de\";\"1\"\r\n"));  // lower case: no request file
    QCOMPARE(h.recorder.Numbers(), (std::vector<int>{3, 4}));
    QVERIFY(h.dialog->InputFile().path.empty());
    QVERIFY(!h.dialog->BSpeichern->isEnabled());
    QVERIFY(h.dialog->Memo->toPlainText().isEmpty());

    h.Load(good);
    h.Load(h.File(QStringLiteral("weg.txt")));  // gone before it could be opened
    QCOMPARE(h.recorder.Last().number, 36);
    QVERIFY(h.recorder.Last().params[0].find("weg.txt") != std::string::npos);
    QVERIFY(!h.dialog->BSpeichern->isEnabled());
  }

  // Results come with the digit-grouped count; exactly one line gives message 6. The format
  // the user chose wins over the one recognised.
  void conversionReportsTheCount() {
    Harness h;
    h.Load(h.Write(QStringLiteral("hin.txt"), RequestLines(1234)));
    h.Save(h.File(QStringLiteral("rück.csv")));
    QCOMPARE(h.recorder.Numbers(), (std::vector<int>{3, 2}));
    QCOMPARE(h.recorder.Last().params[0], std::string("1.234"));
    const auto lines = CrLfLines(ReadAll(h.File(QStringLiteral("rück.csv"))));
    QCOMPARE(lines.size(), std::size_t{1234});
    QCOMPARE(lines[9], ResultLine(10));
    QVERIFY(!h.wait.Shown());
    QVERIFY(h.dialog->isEnabled());

    h.Load(h.Write(QStringLiteral("eins.txt"), "DE;x;y;z;w;12345678;7\r\n"));
    // The user overrides the recognised separator: the whole line is field 1, so there is no
    // bank code (code 10), and the result is cut at commas.
    QTest::keyClick(h.dialog->CTrenn, Qt::Key_Up);
    QCOMPARE(h.dialog->CTrenn->currentIndex(), int(kTrennComma));
    h.Save(h.File(QStringLiteral("eins-rück.csv")));
    QCOMPARE(h.recorder.Last().number, 6);
    QCOMPARE(h.recorder.Last().params[0], std::string("1"));
    QCOMPARE(ReadAll(h.File(QStringLiteral("eins-rück.csv"))), std::string("\"DE;x;y;z;w;12345678;7\",,,,,,,,,,,10\r\n"));
  }

  // Pressing "Abbrechen" in the wait window stops the run; the lines written stay, complete.
  void cancelKeepsTheLinesWritten() {
    Harness h(std::chrono::microseconds(300));
    const std::string request = RequestLines(20000);
    h.Load(h.Write(QStringLiteral("hin.txt"), request));
    int clicks = 0;
    QTimer presser;
    QObject::connect(&presser, &QTimer::timeout, [&] {
      // Once the bar has moved, lines have been converted.
      if (h.wait.Window() == nullptr || h.wait.Window()->Bar->value() == 0 || clicks > 0) return;
      QVERIFY(!h.dialog->isEnabled());  // the owner is locked while the run goes on
      ++clicks;
      QTest::mouseClick(h.wait.Window()->BAbbruch, Qt::LeftButton);
    });
    presser.start(20);
    h.Save(h.File(QStringLiteral("rück.csv")));
    QCOMPARE(clicks, 1);
    QCOMPARE(h.recorder.Numbers(), (std::vector<int>{3, 5}));
    const auto lines = CrLfLines(ReadAll(h.File(QStringLiteral("rück.csv"))));
    QVERIFY(!lines.empty());
    QVERIFY(lines.size() < 20000);
    for (std::size_t i = 0; i < lines.size(); ++i) QCOMPARE(lines[i], ResultLine(i + 1));
    QVERIFY(h.dialog->isEnabled());
  }

  // The input as output, by name or through a link, is refused before anything is created.
  void sameFileIsRefused() {
    Harness h;
    const std::string request = RequestLines(2);
    const QString in = h.Write(QStringLiteral("hin.txt"), request);
    QVERIFY(::symlink(in.toLocal8Bit().constData(), h.File(QStringLiteral("link.csv")).toLocal8Bit().constData()) == 0);
    h.Load(in);
    h.Save(h.File(QStringLiteral("HIN.TXT")));
    h.Save(h.File(QStringLiteral("link.csv")));
    h.Save(h.dir.path() + QStringLiteral("/./hin.txt"));
    QCOMPARE(h.recorder.Numbers(), (std::vector<int>{3, 1, 1, 1}));
    QCOMPARE(ReadAll(in), request);
    QVERIFY(!QFile::exists(h.File(QStringLiteral("HIN.TXT"))));
  }

  // Without a separator a delimited file cannot be cut: message 35, nothing converted; an
  // output that cannot be created gives 37.
  void choicesThatCannotConvert() {
    Harness h;
    h.Load(h.Write(QStringLiteral("hin.txt"), RequestLines(2)));
    h.dialog->CTrenn->setCurrentIndex(kTrennNone);
    h.Save(h.File(QStringLiteral("a.csv")));
    QVERIFY(!QFile::exists(h.File(QStringLiteral("a.csv"))));
    h.dialog->CTrenn->setCurrentIndex(kTrennSemicolon);
    h.Save(h.File(QStringLiteral("fehlt/b.csv")));
    QCOMPARE(h.recorder.Numbers(), (std::vector<int>{3, 35, 37}));
    QVERIFY(h.recorder.Last().params[0].find("fehlt") != std::string::npos);
  }

  // Not a test but a measurement, run only when TESSARO_DK_DIALOG_LINES names a line count
  // (1000000 for the figures of a large file): a request file of real bank codes of the
  // complete Bundesbank directory converted in the dialog as a user starts it, with a timer
  // that asks every 10 ms whether the window's event loop still answers.
  void measureLargeConversion() {
    const int count = qEnvironmentVariableIntValue("TESSARO_DK_DIALOG_LINES");
    if (count <= 0) QSKIP("set TESSARO_DK_DIALOG_LINES to measure a large conversion");
    const std::string blz = std::string(TESSARO_REFERENCE_DATA) + "/bundesbank/blz_2025_09_08.txt";
    if (!std::filesystem::exists(blz)) QSKIP("complete Bundesbank file absent");
    QTemporaryDir dataDir;
    mkdata::BuildOptions o;
    o.blzPath = blz;
    o.countriesPath = TESSARO_SOURCE_DIR "/data/iban_countries.csv";
    o.outDir = dataDir.path().toStdString();
    mkdata::BuildReport report;
    QVERIFY2(mkdata::Build(o, report), report.error.c_str());
    BankData data(o.outDir);
    QVERIFY(data.Open());

    // As the whole-file benchmark makes its request file: bank codes of the directory's main
    // entries, accounts of 4 to 10 digits.
    std::vector<std::string> codes;
    std::ifstream source(blz, std::ios::binary);
    for (std::string line; std::getline(source, line);)
      if (line.size() > 9 && line[8] == '1') codes.push_back(line.substr(0, 8));
    QVERIFY(!codes.empty());
    std::mt19937_64 random(3);
    Harness h(DataDeriverFactory(data), 2, ConversionRunTiming{});
    const QString in = h.File(QStringLiteral("hin.csv"));
    {
      std::ofstream f(in.toStdString(), std::ios::binary);
      for (int i = 0; i < count; ++i) {
        const std::string& code = codes[random() % codes.size()];
        const std::uint64_t digits = 4 + random() % 7;
        std::uint64_t limit = 1;
        for (std::uint64_t d = 0; d < digits; ++d) limit *= 10;
        f << "\"DE\";\"" << i % 100000 << "\";\"Kunde " << i << " M\xFCller GmbH\";\"Ref " << i << "\";\"" << i % 10000
          << "\";" << code << ';' << random() % limit << "\r\n";
      }
    }
    h.Load(in);
    QCOMPARE(h.recorder.Numbers(), std::vector<int>{3});

    QElapsedTimer clock;
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    std::uint64_t ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
      if (sinceTick.isValid()) longestGap = std::max(longestGap, sinceTick.elapsed());
      sinceTick.start();
      ++ticks;
    });
    ticker.start(10);
    clock.start();
    h.Save(h.File(QStringLiteral("rück.csv")));
    const qint64 wall = clock.elapsed();
    ticker.stop();
    QCOMPARE(h.recorder.Last().number, 2);
    QCOMPARE(h.recorder.Last().params[0], GroupedCount(static_cast<std::uint64_t>(count)));
    std::ifstream result(h.File(QStringLiteral("rück.csv")).toStdString(), std::ios::binary);
    std::uint64_t resultLines = 0;
    std::uint64_t withIban = 0;
    for (std::string line; std::getline(result, line); ++resultLines)
      if (line.find("\";;00\r") != std::string::npos) ++withIban;
    QCOMPARE(resultLines, static_cast<std::uint64_t>(count));
    const ConversionRunStats& stats = h.dialog->Runner().Stats();
    qInfo("%d lines: %lld ms from the click on Speichern to the message (run %lld ms), %llu progress reports from "
          "the run, bar moved %llu times in %llu polls, event loop ticks every 10 ms: %llu, longest gap %lld ms; "
          "%llu lines with code 00",
          count, static_cast<long long>(wall), static_cast<long long>(stats.runMs),
          static_cast<unsigned long long>(stats.reports), static_cast<unsigned long long>(stats.barMoves),
          static_cast<unsigned long long>(stats.polls), static_cast<unsigned long long>(ticks),
          static_cast<long long>(longestGap), static_cast<unsigned long long>(withIban));
  }
};

}  // namespace

namespace tessaro_gui_tests {
std::unique_ptr<QObject> MakeDkConversionSuite() { return std::make_unique<DkConversionSuite>(); }
}  // namespace tessaro_gui_tests

#include "dk_conversion_suite.moc"
