// The free-format conversion TConvertFormTS, driven as a user does: Laden and Speichern
// clicked (the file dialogs answer from a script), the format and separator lists changed
// with the keyboard. Conversions run on the sample bank data; the field selections live in a
// temporary public directory.
// The core's record headers come first: they have members named "slots", which Qt's keyword
// macro would otherwise rewrite.
#include "app/data_deriver.hpp"
#include "bankdir/bank_data.hpp"
#include "convert/poslen.hpp"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <deque>
#include <fstream>
#include <sstream>

#include "app/gui/gui_context.hpp"
#include "app/messages.hpp"
#include "app/recording_presenter.hpp"
#include "dialogs/free_conversion.hpp"
#include "dialogs/wait_form.hpp"
#include "gui_suites.hpp"

using namespace tessaro;

namespace {

// The file dialogs answer with the queued paths in turn; an empty answer is a cancel.
struct ScriptedFiles {
  std::deque<QString> opens;
  std::deque<QString> saves;
  int saveAsked = 0;

  ConversionFileDialogs Dialogs() {
    ConversionFileDialogs d;
    d.open = [this](QWidget*, const QString&, const QString&, const QString&) { return Next(opens); };
    d.save = [this](QWidget*, const QString&, const QString&, const QString&) {
      ++saveAsked;
      return Next(saves);
    };
    return d;
  }
  static QString Next(std::deque<QString>& queue) {
    if (queue.empty()) return {};
    QString path = queue.front();
    queue.pop_front();
    return path;
  }
};

struct Harness {
  explicit Harness(const std::string& dataDir = TESSARO_SAMPLE_DATA) : data(dataDir) {
    messages.SetPresenter(&recorder);
    context.messages = &messages;
    context.wait = &wait;
    context.workDir = dir.path().toStdString();
    publicDir = dir.filePath(QStringLiteral("public")).toStdString();
  }
  FreeConversionServices Services() {
    FreeConversionServices services;
    services.makeDeriver = DataDeriverFactory(data);
    services.dataReady = [this] { return data.Open(); };
    services.files = files.Dialogs();
    services.startDirectory = dir.path();
    services.publicDir = publicDir;
    services.timing = {0, 0, 20};
    return services;
  }
  QString Write(const QString& name, const std::string& content) const {
    const QString path = dir.filePath(name);
    std::ofstream(path.toStdString(), std::ios::binary) << content;
    return path;
  }
  std::unique_ptr<TConvertFormTS> Open() {
    auto dialog = std::make_unique<TConvertFormTS>(context, Services(), nullptr);
    dialog->show();
    return dialog;
  }
  void Load(TConvertFormTS& dialog, const QString& path) {
    files.opens.push_back(path);
    QTest::mouseClick(dialog.BLaden, Qt::LeftButton);
  }
  void Save(TConvertFormTS& dialog, const QString& path) {
    files.saves.push_back(path);
    QTest::mouseClick(dialog.BSpeichern, Qt::LeftButton);
  }
  std::vector<std::string> Lines(const QString& path) const {
    std::ifstream in(path.toStdString(), std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    return lines;
  }

  QTemporaryDir dir;
  BankData data;
  MessageService messages;
  RecordingPresenter recorder{&messages};
  WaitState wait{&messages};
  GuiContext context;
  std::string publicDir;
  ScriptedFiles files;
};

QStringList Chosen(const TConvertFormTS& dialog) {
  QStringList chosen;
  for (const TKMCombo* c : dialog.CPos) chosen << c->currentText();
  return chosen;
}

QStringList ChosenLengths(const TConvertFormTS& dialog) {
  QStringList chosen;
  for (const TKMCombo* c : dialog.CLen) chosen << c->currentText();
  return chosen;
}

PosLenRecord Saved(const std::vector<std::int32_t>& places, const std::vector<std::int32_t>& lengths) {
  PosLenRecord rec{};
  FreeSelections sel;
  for (std::size_t i = 0; i < 5; ++i) {
    sel.place[i] = places[i];
    sel.length[i] = lengths[i];
  }
  StoreSelections(rec, sel);
  rec.displaySwitch = 1;
  return rec;
}

const std::string kGermanLine = "20050550;1234567897;";

class FreeConversionSuite : public QObject {
  Q_OBJECT
 private slots:
  // Before a file is loaded nothing can be converted; a delimited file fills the lists for
  // its first line's fields, and converting writes every line with that many fields and more.
  void defaultsThenACsvFileConverted() {
    Harness h;
    auto dialog = h.Open();
    QCOMPARE(dialog->HelpContext(), kFreeConversionHelpContext);
    QVERIFY(!dialog->BSpeichern->isEnabled());
    QCOMPARE(dialog->CFormat->currentIndex(), int(TConvertFormTS::kFormatCsv));
    QCOMPARE(dialog->CGrenze->currentText(), QStringLiteral("Keine"));
    QCOMPARE(dialog->CTrenn->currentText(), QStringLiteral("Keine"));
    for (std::size_t i = 0; i < 5; ++i) {
      QCOMPARE(dialog->CPos[i]->count(), 0);
      QVERIFY(!dialog->CPos[i]->isEnabled());
      QVERIFY(!dialog->CLen[i]->isVisible());
    }

    // Bank code, separator, account and a trailing separator: three fields.
    const QString in = h.Write(QStringLiteral("kunden.csv"), kGermanLine + "\r\n\r\n\"10070000\";\"0123456600\";\"x\"\r\n");
    h.Load(*dialog, in);
    QCOMPARE(h.recorder.Numbers(), std::vector<int>{3});
    QVERIFY(dialog->BSpeichern->isEnabled());
    QCOMPARE(dialog->SHinweis->text(), QStringLiteral("3 Datenfelder"));
    QCOMPARE(dialog->CTrenn->currentText(), QStringLiteral("; (Semikolon)"));
    QCOMPARE(dialog->CGrenze->currentText(), QStringLiteral("Keine"));  // the first line has no quote
    QCOMPARE(Chosen(*dialog), QStringList({"1. Datenfeld", "2. Datenfeld", "3. Datenfeld", "4. Datenfeld",
                                           "5. Datenfeld"}));
    QCOMPARE(dialog->CPos[kItemBank]->count(), 8);
    QCOMPARE(dialog->CPos[kItemBic]->itemText(0), QStringLiteral("keine Umsetzung"));
    QCOMPARE(dialog->CPos[kItemCode]->itemText(0), QStringLiteral("nicht ausgeben"));
    QCOMPARE(dialog->CPos[kItemCode]->count(), 9);
    QVERIFY(!dialog->CLen[kItemBank]->isVisible());
    QCOMPARE(dialog->Memo->toPlainText(),
             QStringLiteral("20050550;1234567897;\n\n\"10070000\";\"0123456600\";\"x\""));

    // The quote comes from the list, not from the file: chosen here with the keyboard.
    dialog->CGrenze->setFocus();
    QTest::keyClick(dialog->CGrenze, Qt::Key_Home);
    // Once a file is loaded, Enter converts it.
    const QString out = h.dir.filePath(QStringLiteral("ergebnis.csv"));
    h.files.saves.push_back(out);
    QTest::keyClick(dialog->CGrenze, Qt::Key_Return);
    QCOMPARE(h.recorder.Numbers(), std::vector<int>({3, 2}));
    QCOMPARE(h.recorder.Last().params[0], std::string("2"));
    QCOMPARE(h.Lines(out),
             std::vector<std::string>({"\"20050550\";\"1234567897\";\"HASPDEHHXXX\";\"DE39200505501234567897\";\"00\"",
                                       "\"10070000\";\"0123456600\";\"DEUTDEBBXXX\";\"DE27100700000123456600\";\"00\""}));
    QVERIFY(!h.wait.Shown());
  }

  // A first line without separator is a fixed-length file: the preview gets the ruler, the
  // lengths appear, and the lists offer character positions.
  void fixedLengthFileShowsRulerAndLengths() {
    Harness h;
    auto dialog = h.Open();
    h.Load(*dialog, h.Write(QStringLiteral("fest.txt"), "200505501234567897\r\n"));
    QCOMPARE(dialog->CFormat->currentIndex(), int(TConvertFormTS::kFormatSdf));
    QVERIFY(!dialog->CTrenn->isEnabled());
    QVERIFY(dialog->SHinweis->text().isEmpty());
    QVERIFY(dialog->CLen[kItemIban]->isVisible());
    QCOMPARE(Chosen(*dialog), QStringList({"1. Zeichen", "9. Zeichen", "21. Zeichen", "41. Zeichen", "81. Zeichen"}));
    QCOMPARE(ChosenLengths(*dialog), QStringList({"8", "10", "11", "35", "2"}));
    QCOMPARE(dialog->CPos[kItemBank]->count(), 255);
    const QStringList memo = dialog->Memo->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(memo.size(), 3);
    QCOMPARE(memo[0].size(), 250);
    QVERIFY(memo[0].startsWith(QStringLiteral("         1         2")));
    QVERIFY(memo[0].endsWith(QStringLiteral("        25")));
    QCOMPARE(memo[1], QStringLiteral("1234567890").repeated(25));
    QCOMPARE(memo[2], QStringLiteral("200505501234567897"));
  }

  // Saved places come back in both formats (each only inside its list); saved lengths in the
  // fixed-length format. Saving stores the current format's lists and keeps the rest of the
  // file: the other format's lengths and the manual dialog's display switch.
  void savedPositionsOfBothFormats() {
    Harness h;
    // Account from field 4, BIC beyond any list (kept at its default), result code not written.
    WritePosLen(h.publicDir, Saved({0, 3, 200, 5, 0}, {4, 5, 6, 7, 8}));
    auto dialog = h.Open();
    h.Load(*dialog, h.Write(QStringLiteral("a.csv"), "20050550,x,y,1234567897\r\n"));
    QCOMPARE(Chosen(*dialog), QStringList({"1. Datenfeld", "4. Datenfeld", "4. Datenfeld", "5. Datenfeld",
                                           "nicht ausgeben"}));

    h.Load(*dialog, h.Write(QStringLiteral("b.txt"), "20050550  1234567897\r\n"));
    QCOMPARE(Chosen(*dialog), QStringList({"1. Zeichen", "4. Zeichen", "200. Zeichen", "5. Zeichen",
                                           "nicht ausgeben"}));
    QCOMPARE(ChosenLengths(*dialog), QStringList({"5", "6", "7", "8", "9"}));
    dialog->CLen[kItemBank]->setCurrentIndex(20);  // changed, but never saved

    // Back to the delimited file; its BIC goes to field 6 now.
    h.Load(*dialog, h.Write(QStringLiteral("c.csv"), "20050550,x,y,1234567897\r\n"));
    dialog->CPos[kItemBic]->setCurrentIndex(6);
    h.Save(*dialog, h.dir.filePath(QStringLiteral("c-out.csv")));
    QCOMPARE(h.recorder.Last().number, 6);
    PosLenRecord rec{};
    QVERIFY(ReadPosLen(h.publicDir, rec));
    QCOMPARE(rec.posBic.get(), 6);
    QCOMPARE(rec.posAccount.get(), 3);
    QCOMPARE(rec.lenBank.get(), 4);
    QCOMPARE(rec.lenCode.get(), 8);
    QCOMPARE(int(rec.displaySwitch), 1);
  }

  // Switching to SDF and back keeps the loaded file's columns: every field of a line is
  // written, not just two.
  void formatSwitchKeepsTheColumnCount() {
    Harness h;
    auto dialog = h.Open();
    const QString in = h.Write(QStringLiteral("breit.csv"), "20050550;1234567897;a;b;c;Rest\r\n");
    h.Load(*dialog, in);
    QCOMPARE(dialog->SHinweis->text(), QStringLiteral("6 Datenfelder"));
    dialog->CFormat->setFocus();
    QTest::keyClick(dialog->CFormat, Qt::Key_Down);
    QCOMPARE(dialog->CFormat->currentIndex(), int(TConvertFormTS::kFormatSdf));
    QVERIFY(dialog->CLen[kItemBank]->isVisible());
    QVERIFY(dialog->Memo->toPlainText().endsWith(QStringLiteral("\n20050550;1234567897;a;b;c;Rest")));
    QTest::keyClick(dialog->CFormat, Qt::Key_Up);
    QCOMPARE(dialog->SHinweis->text(), QStringLiteral("6 Datenfelder"));
    QCOMPARE(dialog->CPos[kItemBank]->count(), 11);
    QCOMPARE(Chosen(*dialog).mid(2), QStringList({"6. Datenfeld", "7. Datenfeld", "8. Datenfeld"}));
    QCOMPARE(dialog->Memo->toPlainText(), QStringLiteral("20050550;1234567897;a;b;c;Rest"));
    dialog->CPos[kItemBic]->setCurrentIndex(0);  // keine Umsetzung: "Rest" stays
    const QString out = h.dir.filePath(QStringLiteral("breit-out.csv"));
    h.Save(*dialog, out);
    QCOMPARE(h.Lines(out), std::vector<std::string>({"20050550;1234567897;a;b;c;Rest;DE39200505501234567897;00"}));
  }

  // "Keine" as separator of a delimited file converts nothing: message 35 before any file is
  // chosen. Only the delimiter may be "Keine".
  void noSeparatorRefused() {
    Harness h;
    auto dialog = h.Open();
    h.Load(*dialog, h.Write(QStringLiteral("k.csv"), "KKK;20050550;1234567897\r\n"));
    dialog->CTrenn->setFocus();
    QTest::keyClick(dialog->CTrenn, Qt::Key_End);
    QCOMPARE(dialog->CTrenn->currentText(), QStringLiteral("Keine"));
    h.files.saves.push_back(h.dir.filePath(QStringLiteral("k-out.csv")));
    QTest::mouseClick(dialog->BSpeichern, Qt::LeftButton);
    QCOMPARE(h.recorder.Numbers(), std::vector<int>({3, 35}));
    QCOMPARE(h.files.saveAsked, 0);
    QVERIFY(!QFile::exists(h.dir.filePath(QStringLiteral("k-out.csv"))));
    QVERIFY(!QFile::exists(QString::fromStdString(PosLenPath(h.publicDir))));
  }

  // Without bank data nothing is converted, and message 38 says why.
  void missingBankDataSaysSo() {
    QTemporaryDir empty;
    Harness h(empty.path().toStdString());
    auto dialog = h.Open();
    h.Load(*dialog, h.Write(QStringLiteral("d.csv"), kGermanLine + "\r\n"));
    h.Save(*dialog, h.dir.filePath(QStringLiteral("d-out.csv")));
    QCOMPARE(h.recorder.Numbers(), std::vector<int>({3, 38}));
    QVERIFY(!QFile::exists(h.dir.filePath(QStringLiteral("d-out.csv"))));
  }

  // A file that cannot be read is not loaded, and a run that could not read its input is not
  // reported as finished. A cancelled choice changes nothing.
  void unreadableInputNeverFinished() {
    Harness h;
    auto dialog = h.Open();
    const QString in = h.Write(QStringLiteral("weg.csv"), kGermanLine + "\r\n");
    h.Load(*dialog, in);
    const QString preview = dialog->Memo->toPlainText();
    h.Load(*dialog, QString());  // cancelled
    QCOMPARE(dialog->InputPath(), in.toStdString());
    QCOMPARE(dialog->Memo->toPlainText(), preview);
    QVERIFY(dialog->BSpeichern->isEnabled());

    QVERIFY(QFile::remove(in));
    h.Save(*dialog, h.dir.filePath(QStringLiteral("weg-out.csv")));
    QCOMPARE(h.recorder.Numbers(), std::vector<int>({3, 36}));
    QVERIFY(!QFile::exists(h.dir.filePath(QStringLiteral("weg-out.csv"))));

    // Blank lines only: loaded, but a run that converted no line is no finished conversion.
    h.recorder.Clear();
    h.Load(*dialog, h.Write(QStringLiteral("blank.csv"), "\r\n   \r\n"));
    h.Save(*dialog, h.dir.filePath(QStringLiteral("blank-out.csv")));
    QCOMPARE(h.recorder.Numbers(), std::vector<int>{3});

    // Missing, a directory, or empty (no first line, so nothing to say "loaded" about).
    const std::vector<std::pair<QString, std::vector<int>>> refused = {
        {in, {36}}, {h.dir.path(), {36}}, {h.Write(QStringLiteral("leer.csv"), ""), {}}};
    for (const auto& [path, numbers] : refused) {
      h.Load(*dialog, h.Write(QStringLiteral("gut.csv"), kGermanLine));
      h.recorder.Clear();
      h.Load(*dialog, path);
      QCOMPARE(h.recorder.Numbers(), numbers);
      if (!numbers.empty()) QCOMPARE(h.recorder.Last().params[0], QDir::toNativeSeparators(path).toStdString());
      QVERIFY(dialog->InputPath().empty());
      QVERIFY(!dialog->BSpeichern->isEnabled());
      QVERIFY(dialog->Memo->toPlainText().isEmpty());
    }
  }

  // The output may not be the input, by name (letter case and umlaut spelling aside) or by
  // identity; nothing is written then.
  void sameFileRefused() {
    Harness h;
    auto dialog = h.Open();
    const QString in = h.Write(QStringLiteral("Müller.csv"), kGermanLine + "\r\n");
    QVERIFY(QFile::link(in, h.dir.filePath(QStringLiteral("verweis.csv"))));
    h.Load(*dialog, in);
    for (const QString& out : {h.dir.filePath(QStringLiteral("MUELLER.CSV")), h.dir.filePath(QStringLiteral("verweis.csv"))}) {
      h.recorder.Clear();
      h.Save(*dialog, out);
      QCOMPARE(h.recorder.Numbers(), std::vector<int>{1});
    }
    QCOMPARE(h.Lines(in), std::vector<std::string>{kGermanLine});
    QVERIFY(!QFile::exists(QString::fromStdString(PosLenPath(h.publicDir))));
  }

  // With the header box ticked the first line goes out unchanged and is not counted.
  void headerLineCopied() {
    Harness h;
    auto dialog = h.Open();
    const QString in = h.Write(QStringLiteral("kopf.csv"), "BLZ;Konto;Ergebnis\r\n" + kGermanLine + "\r\n");
    h.Load(*dialog, in);
    QTest::mouseClick(dialog->CUeberschrift, Qt::LeftButton);
    QVERIFY(dialog->CUeberschrift->isChecked());
    const QString out = h.dir.filePath(QStringLiteral("kopf-out.csv"));
    h.Save(*dialog, out);
    QCOMPARE(h.recorder.Numbers(), std::vector<int>({3, 6}));
    QCOMPARE(h.Lines(out), std::vector<std::string>({"BLZ;Konto;Ergebnis",
                                                     "20050550;1234567897;HASPDEHHXXX;DE39200505501234567897;00"}));
  }
};

}  // namespace

namespace tessaro_gui_tests {
std::unique_ptr<QObject> MakeFreeConversionSuite() { return std::make_unique<FreeConversionSuite>(); }
}  // namespace tessaro_gui_tests

#include "free_conversion_suite.moc"
