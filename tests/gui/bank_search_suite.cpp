// The bank search TBLZ, driven as a user does: typing into the search field, clicking OK,
// Cancel or a row. Most cases run on the sample bank data; one on the complete directory.
// The core's record headers come first: they have members named "slots", which Qt's keyword
// macro would otherwise rewrite.
#include "bankdir/bank_data.hpp"
#include "bankdir/bank_search.hpp"
#include "bankdir/records.hpp"
#include "mkdata.hpp"
#include "support/home_country.hpp"

#include <QApplication>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QTimer>
#include <QTreeView>
#include <filesystem>

#include "app/gui/gui_context.hpp"
#include "app/messages.hpp"
#include "app/placement.hpp"
#include "app/recording_presenter.hpp"
#include "dialogs/bank_search.hpp"
#include "gui_suites.hpp"

using namespace tessaro;

namespace {

QStringList Rows(const TBLZ& dialog) {
  QStringList rows;
  const BankListModel* model = dialog.Model();
  for (int r = 0; r < model->rowCount(); ++r) rows << model->data(model->index(r, 0), Qt::DisplayRole).toString();
  return rows;
}

// Each character pressed and released in the search field (QTest::keyClicks takes ASCII
// only; a German keyboard has keys for the umlauts).
void Type(TBLZ& dialog, const QString& text) {
  dialog.EName->clear();
  for (const QChar c : text) {
    const int key = c.toUpper().unicode();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(dialog.EName, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(dialog.EName, &release);
  }
}

// The dialog open on a data set, with the messages recorded and placements in a temporary
// directory.
struct Harness {
  explicit Harness(const std::string& dataDir) : data(dataDir) {
    messages.SetPresenter(&recorder);
    context.messages = &messages;
    context.workDir = work.path().toStdString();
  }
  QTemporaryDir work;
  BankData data;
  MessageService messages;
  RecordingPresenter recorder{&messages};
  GuiContext context;
  CountryContext home;
};

class BankSearchSuite : public QObject {
  Q_OBJECT
 private slots:
  // A place with an umlaut, its two-letter spelling and any letter case give the same list.
  void umlautsAndCaseGiveTheSameList() {
    Harness h(TESSARO_SAMPLE_DATA);
    TBLZ dialog(h.context, h.data, h.home, BankSearchMode::kPickForDerivation, nullptr);
    dialog.show();
    const int everyBank = dialog.Model()->rowCount();
    QVERIFY(everyBank > 20);
    Type(dialog, QStringLiteral("Köln"));
    const QStringList koeln = Rows(dialog);
    QCOMPARE(koeln.size(), 1);
    QVERIFY(koeln[0].contains(QStringLiteral("Köln")));
    QVERIFY(koeln[0].contains(QStringLiteral("370 400 44   COBADEFFXXX")));
    for (const QString& text : {QStringLiteral("koeln"), QStringLiteral("KÖLN"), QStringLiteral("  kÖln")}) {
      Type(dialog, text);
      QCOMPARE(Rows(dialog), koeln);
    }
    Type(dialog, QStringLiteral("nuernberg"));
    QCOMPARE(Rows(dialog).size(), 1);
    QVERIFY(Rows(dialog)[0].contains(QStringLiteral("Nürnberg")));
    // The first row is current after each narrowing; emptying the field shows every bank.
    QCOMPARE(dialog.Browser->currentIndex().row(), 0);
    Type(dialog, QString());
    QTest::keyClick(dialog.EName, Qt::Key_Backspace);
    QCOMPARE(dialog.Model()->rowCount(), everyBank);
    // Austrian banks of the same directory never show.
    Type(dialog, QStringLiteral("Wien"));
    QCOMPARE(dialog.Model()->rowCount(), 0);
  }

  // Beyond 15 characters (after folding) the text narrows no further.
  void onlyFifteenCharactersNarrow() {
    Harness h(TESSARO_SAMPLE_DATA);
    TBLZ dialog(h.context, h.data, h.home, BankSearchMode::kPickForDerivation, nullptr);
    dialog.show();
    Type(dialog, QStringLiteral("Frankfurt am Ma"));
    const QStringList frankfurt = Rows(dialog);
    QCOMPARE(frankfurt.size(), 1);
    Type(dialog, QStringLiteral("Frankfurt am Mainz-Kastel"));
    QCOMPARE(Rows(dialog), frankfurt);
    QCOMPARE(dialog.Prefix(), std::string(1, '\0') + "FRANKFURT AM MA");
    // "ü" counts as two characters: "Würzburg" folds to "WUERZBURG".
    Type(dialog, QStringLiteral("Würzburger Straße"));
    QCOMPARE(dialog.Prefix(), std::string(1, '\0') + "WUERZBURGER STR");
  }

  // OK with an empty list closes with 0; OK and a double click on a row give its record.
  void okGivesTheCurrentRowOrZero() {
    Harness h(TESSARO_SAMPLE_DATA);
    {
      TBLZ dialog(h.context, h.data, h.home, BankSearchMode::kPickForDerivation, nullptr);
      dialog.show();
      Type(dialog, QStringLiteral("Xanten"));
      QCOMPARE(dialog.Model()->rowCount(), 0);
      QTest::mouseClick(dialog.BOK, Qt::LeftButton);
      QCOMPARE(dialog.result(), int(QDialog::Accepted));
      QCOMPARE(dialog.ChosenRef(), 0u);
    }
    const auto pick = [&h](bool doubleClick) {
      QTimer::singleShot(0, [doubleClick] {
        auto* dialog = qobject_cast<TBLZ*>(QApplication::activeModalWidget());
        QVERIFY(dialog != nullptr);
        // A failed check returns early: the dialog must still close, or exec never returns.
        const auto closeOnFailure = qScopeGuard([dialog] {
          if (dialog->isVisible()) dialog->reject();
        });
        Type(*dialog, QStringLiteral("berlin"));
        QCOMPARE(dialog->Model()->rowCount(), 6);
        if (doubleClick) {
          const QModelIndex second = dialog->Model()->index(1, 0);
          const QPoint at = dialog->Browser->visualRect(second).center();
          QTest::mouseClick(dialog->Browser->viewport(), Qt::LeftButton, {}, at);
          QTest::mouseDClick(dialog->Browser->viewport(), Qt::LeftButton, {}, at);
        } else {
          QTest::keyClick(dialog->EName, Qt::Key_Return);  // the default button
        }
      });
      return ShowBankSearch(h.context, h.data, h.home, nullptr, BankSearchMode::kPickForDerivation);
    };
    BankRecord first{}, second{};
    QVERIFY(ReadBankRecord(h.data, pick(false), first));
    QVERIFY(ReadBankRecord(h.data, pick(true), second));
    QCOMPARE(first.Place.view(), std::string_view("Berlin"));
    QCOMPARE(second.Place.view(), std::string_view("Berlin"));
    QVERIFY(first.BankCode.get() != second.BankCode.get());
    QVERIFY(h.recorder.Shown().empty());
  }

  // Cancel (and Esc) return 0 even with a row selected.
  void cancelGivesZero() {
    Harness h(TESSARO_SAMPLE_DATA);
    for (bool escape : {false, true}) {
      QTimer::singleShot(0, [escape] {
        auto* dialog = qobject_cast<TBLZ*>(QApplication::activeModalWidget());
        QVERIFY(dialog != nullptr);
        // A failed check returns early: the dialog must still close, or exec never returns.
        const auto closeOnFailure = qScopeGuard([dialog] {
          if (dialog->isVisible()) dialog->reject();
        });
        Type(*dialog, QStringLiteral("Berlin"));
        QCOMPARE(dialog->Model()->rowCount(), 6);
        dialog->Browser->setCurrentIndex(dialog->Model()->index(1, 0));
        QVERIFY(dialog->Browser->currentIndex().isValid());
        if (escape)
          QTest::keyClick(dialog->Browser, Qt::Key_Escape);
        else
          QTest::mouseClick(dialog->BAbbruch, Qt::LeftButton);
      });
      QCOMPARE(ShowBankSearch(h.context, h.data, h.home, nullptr, BankSearchMode::kPickForDerivation), 0u);
    }
  }

  // Set-up runs once: an activation after a message box or the help window keeps the
  // narrowing and the caller's home country, which comes back when the dialog closes.
  void setUpOnceAndHomeCountryRestored() {
    Harness h(TESSARO_SAMPLE_DATA);
    h.home.homeCountry = kHomeAustria;
    {
      TBLZ dialog(h.context, h.data, h.home, BankSearchMode::kLookUp, nullptr);
      dialog.show();
      QCOMPARE(int(h.home.homeCountry), int(kHomeGermany));
      QCOMPARE(dialog.HelpContext(), kBankLookUpHelpContext);
      Type(dialog, QStringLiteral("Berlin"));
      QEvent activate(QEvent::WindowActivate);
      QApplication::sendEvent(&dialog, &activate);
      QCOMPARE(dialog.Model()->rowCount(), 6);
      QCOMPARE(dialog.EName->text(), QStringLiteral("Berlin"));
      dialog.reject();
      QCOMPARE(int(h.home.homeCountry), int(kHomeAustria));
      // Slot 1 keeps the position only.
      const auto placement = ReadPlacement(h.context.workDir, kBankSearchPlacementSlot);
      QVERIFY(placement.has_value());
      QCOMPARE(placement->width, 0);
      QCOMPARE(placement->height, 0);
    }
    TBLZ picking(h.context, h.data, h.home, BankSearchMode::kPickForDerivation, nullptr);
    QCOMPARE(picking.HelpContext(), kBankSearchHelpContext);
  }

  // Without bank data the dialog does not open and message 38 says why.
  void missingBankDataSaysSo() {
    QTemporaryDir empty;
    Harness h(empty.path().toStdString());
    QCOMPARE(ShowBankSearch(h.context, h.data, h.home, nullptr, BankSearchMode::kPickForDerivation), 0u);
    QCOMPARE(h.recorder.Numbers(), std::vector<int>{kMsgBankDataMissing});
    for (QWidget* w : QApplication::topLevelWidgets()) QVERIFY(qobject_cast<TBLZ*>(w) == nullptr);
  }

  // The complete Bundesbank directory: the list pages through every German bank and narrows
  // to a large place as the core's walk does.
  void searchesTheCompleteDirectory() {
    const std::string source = std::string(TESSARO_REFERENCE_DATA) + "/bundesbank/blz_2025_09_08.txt";
    if (!std::filesystem::exists(source)) QSKIP("complete Bundesbank file absent");
    QTemporaryDir out;
    mkdata::BuildOptions o;
    o.blzPath = source;
    o.outDir = out.path().toStdString();
    mkdata::BuildReport report;
    QVERIFY2(mkdata::Build(o, report), report.error.c_str());
    Harness h(o.outDir);
    TBLZ dialog(h.context, h.data, h.home, BankSearchMode::kPickForDerivation, nullptr);
    dialog.show();
    QCOMPARE(dialog.Model()->rowCount(), report.germanEntries);
    Type(dialog, QStringLiteral("münchen"));
    const std::string prefix = BankSearchPrefix(kHomeGermany, "M\xFCnchen");
    const auto refs = NarrowBankDirectory(h.data, kBankKeyByPlace, prefix, prefix, BankOfCountry(kHomeGermany));
    QVERIFY(refs.size() > 50);
    QCOMPARE(dialog.Model()->rowCount(), static_cast<int>(refs.size()));
    dialog.Browser->scrollToBottom();
    const QStringList rows = Rows(dialog);
    for (const QString& row : rows) QVERIFY2(row.mid(7, 7) == QStringLiteral("München"), qPrintable(row));
    QTest::keyClick(dialog.Browser, Qt::Key_End);
    QTest::keyClick(dialog.Browser, Qt::Key_Return);
    QCOMPARE(dialog.ChosenRef(), refs.back());
  }
};

}  // namespace

namespace tessaro_gui_tests {
std::unique_ptr<QObject> MakeBankSearchSuite() { return std::make_unique<BankSearchSuite>(); }
}  // namespace tessaro_gui_tests

#include "bank_search_suite.moc"
