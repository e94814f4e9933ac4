// The manual determination TManuelTS, driven as a user does: typing, Tab, clicks, the bank
// search by double click or right click. Runs on the sample bank data.
// The core's record headers come first: they have members named "slots", which Qt's keyword
// macro would otherwise rewrite.
#include "bankdir/bank_data.hpp"
#include "checkdigit/check_account.hpp"
#include "convert/poslen.hpp"
#include "iban/iban.hpp"
#include "support/home_country.hpp"

#include <QApplication>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTimer>
#include <cstdio>
#include <vector>

#include "app/gui/gui_context.hpp"
#include "app/messages.hpp"
#include "app/recording_presenter.hpp"
#include "dialogs/bank_search.hpp"
#include "dialogs/manual.hpp"
#include "gui_suites.hpp"

using namespace tessaro;

namespace {

// The first 10-digit account from `from` on (in steps of 7) that `method` answers with `wanted`.
std::string AccountWith(int method, int wanted, long from) {
  for (long v = from;; v += 7) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%010ld", v);
    std::string account = buf;
    CheckContext ctx;
    if (CheckAccount(ctx, method, 0, "10000000", account) == wanted) return buf;
  }
}

QString GermanIban(const std::string& bank, const std::string& account) {
  return QString::fromStdString(BuildIban(CountryContext{}, bank, account));
}

// The dialog open and active on a data set, messages recorded, the field definition file in
// a temporary public directory.
struct Harness {
  explicit Harness(const std::string& dataDir = TESSARO_SAMPLE_DATA) : data(dataDir) {
    messages.SetPresenter(&recorder);
    context.messages = &messages;
    context.workDir = work.path().toStdString();
  }
  std::string PublicDir() const { return publicDir.path().toStdString(); }
  QTemporaryDir work;
  QTemporaryDir publicDir;
  BankData data;
  MessageService messages;
  RecordingPresenter recorder{&messages};
  GuiContext context;
};

bool Open(TManuelTS& dialog) {
  dialog.show();
  dialog.activateWindow();
  return QTest::qWaitForWindowActive(&dialog);
}

// Clicks into the field (no check of the field left) and types the text.
void TypeInto(TKMEdit* field, const QString& text) {
  field->setFocus(Qt::MouseFocusReason);
  field->clear();
  QTest::keyClicks(field, text);
}

// Leaves the field with Tab and lets its check run.
void TabOut(TKMEdit* field) {
  QTest::keyClick(field, Qt::Key_Tab);
  QTest::qWait(20);
}

// Types bank code and account (the bank code field is not left with Tab) and leaves the
// account field with Tab: the account check derives.
void Derive(TManuelTS& dialog, const QString& bank, const QString& account) {
  TypeInto(dialog.EBLZ, bank);
  TypeInto(dialog.EKonto, account);
  TabOut(dialog.EKonto);
}

struct Shown {
  int number;
  std::vector<std::string> params;  // the parameters the box was shown with (code page 1252)
};

std::vector<Shown> Messages(const RecordingPresenter& recorder) {
  std::vector<Shown> out;
  for (const RecordedMessage& m : recorder.Shown()) {
    std::vector<std::string> params(m.params.begin(), m.params.end());
    while (!params.empty() && params.back().empty()) params.pop_back();
    out.push_back({m.number, params});
  }
  return out;
}

QString Describe(const std::vector<Shown>& shown) {
  QStringList parts;
  for (const Shown& s : shown) {
    QStringList params;
    for (const std::string& p : s.params) params << QString::fromLatin1(p.c_str());
    parts << QStringLiteral("%1(%2)").arg(s.number).arg(params.join(u','));
  }
  return parts.join(u' ');
}

// The visible window of type T that a modal call has opened.
template <typename T>
T* OpenWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* t = qobject_cast<T*>(w); t != nullptr && t->isVisible()) return t;
  return nullptr;
}

struct FieldCase {
  const char* name;
  QString earlierBank;  // checked with Tab before, then replaced by `bank` (empty: none)
  QString bank;
  bool tabFromBank;     // the bank code field is left with Tab (else the account field is clicked)
  std::optional<QString> account;  // typed and left with Tab
  std::vector<Shown> messages;
  QString focus;        // object name of the field holding the focus afterwards
  QString iban;
  QString accountShown;
};

class ManualSuite : public QObject {
  Q_OBJECT
 private slots:
  // Refusals and notes in their order, with their parameters; the IBAN only after notes.
  void refusalsAndNotes() {
    const std::string both63 = AccountWith(63, kCheckBoth, 1000000);
    const std::string valid01 = AccountWith(1, kCheckValid, 1234567800);
    const QString q63 = QString::fromStdString(both63);
    const QString q01 = QString::fromStdString(valid01);
    const FieldCase cases[] = {
        {"leading zeros", {}, "00100700", true, {}, {{9, {}}}, "EBLZ", "", ""},
        {"unknown bank", {}, "12345678", true, {}, {{7, {"12345678"}}}, "EBLZ", "", ""},
        {"empty account", {}, "10070000", true, QString(), {{8, {}}}, "EKonto", "", ""},
        // The account check refuses an unknown bank itself when its field was never left.
        {"unknown bank at the account", {}, "12345678", false, "1234567890", {{7, {"12345678"}}}, "EKonto", "",
         "1234567890"},
        {"no IBAN", {}, "55050001", false, "1234567890", {{11, {"55050001"}}}, "EKonto", "", "1234567890"},
        {"change code D", {}, "44060004", true, "1234567890", {{12, {"44060004"}}}, "EKonto", "", "1234567890"},
        {"valid both ways", {}, "10070000", true, q63, {{13, {"10070000", both63}}}, "EKonto", "", q63},
        {"check digit fails", {}, "20050550", true, "1234567890", {{14, {"1234567890", "20050550", "00"}}}, "EKonto",
         "", "1234567890"},
        {"account replaced", {}, "37040044", true, "9091828", {{15, {"0009091828", "0909182800"}}}, "BOK",
         "DE65370400440909182800", "0909182800"},
        {"printed bank code", {}, "370 400 44", true, "9091828", {{15, {"0009091828", "0909182800"}}}, "BOK",
         "DE65370400440909182800", "0909182800"},
        {"successor with the field's bank code", {}, "44060001", true, "1234560", {{30, {"44060001", "44060001"}}},
         "BOK", "DE80440600020001234560", "1234560"},
        // Read after another bank: the note names the bank of the field.
        {"deleted bank named", "76050101", "44060003", false, q01,
         {{29, {"44060003", "Beispiel Sparkasse Ahlen (auslaufen"}}}, "BOK", GermanIban("44060003", valid01), q01},
    };
    for (const FieldCase& c : cases) {
      Harness h;
      TManuelTS dialog(h.context, h.data, h.PublicDir(), nullptr);
      QVERIFY(Open(dialog));
      if (!c.earlierBank.isEmpty()) {
        TypeInto(dialog.EBLZ, c.earlierBank);
        TabOut(dialog.EBLZ);
      }
      TypeInto(dialog.EBLZ, c.bank);
      if (c.tabFromBank) TabOut(dialog.EBLZ);
      if (c.account) {
        TypeInto(dialog.EKonto, *c.account);
        TabOut(dialog.EKonto);
      }
      const std::vector<Shown> shown = Messages(h.recorder);
      QVERIFY2(shown.size() == c.messages.size(),
               qPrintable(QStringLiteral("%1: %2").arg(QString::fromLatin1(c.name), Describe(shown))));
      for (std::size_t i = 0; i < shown.size(); ++i) {
        QCOMPARE(shown[i].number, c.messages[i].number);
        QCOMPARE(shown[i].params, c.messages[i].params);
      }
      QVERIFY2(QApplication::focusWidget() != nullptr, c.name);
      QCOMPARE(QApplication::focusWidget()->objectName(), c.focus);
      QCOMPARE(dialog.EIBAN->text(), c.iban);
      QCOMPARE(dialog.EKonto->text(), c.accountShown);
    }
  }

  // A home country left at Austria by an earlier check must not read a German account in 11
  // places: the bank code field decides before the account is brought into form.
  void homeCountryComesFromTheBankCodeFirst() {
    Harness h;
    TManuelTS dialog(h.context, h.data, h.PublicDir(), nullptr);
    QVERIFY(Open(dialog));
    Derive(dialog, QStringLiteral("12000"), QStringLiteral("1234"));
    QCOMPARE(dialog.EIBAN->text(), QString::fromStdString(BuildIban(CountryContext{kHomeAustria}, "12000", "00000001234")));
    Derive(dialog, QStringLiteral("10070000"), QStringLiteral("123456600"));
    QVERIFY2(h.recorder.Shown().empty(), qPrintable(Describe(Messages(h.recorder))));
    QCOMPARE(dialog.EIBAN->text(), QStringLiteral("DE27100700000123456600"));
  }

  // "A" re-formats what the IBAN field shows (an empty field stays empty), keeps the focus
  // where the user types, and is stored in the field definition file beside the free-format
  // selections, which stay as they were.
  void displaySwitchIsKept() {
    Harness h;
    PosLenRecord saved{};
    saved.posBank.set(3);
    saved.lenIban.set(20);
    WritePosLen(h.PublicDir(), saved);
    {
      TManuelTS dialog(h.context, h.data, h.PublicDir(), nullptr);
      QVERIFY(Open(dialog));
      QVERIFY(!dialog.IbanGrouped());
      TypeInto(dialog.EBLZ, QStringLiteral("10070000"));
      TypeInto(dialog.EKonto, QStringLiteral("123456600"));
      QTest::keyClick(dialog.EKonto, Qt::Key_Return);  // "Ermitteln"
      QCOMPARE(dialog.EIBAN->text(), QStringLiteral("DE27100700000123456600"));
      QTest::mouseClick(dialog.BAnsicht, Qt::LeftButton);
      QCOMPARE(dialog.EIBAN->text(), QStringLiteral("DE27 1007 0000 0123 4566 00"));
      QCOMPARE(QApplication::focusWidget(), dialog.EKonto);
      PosLenRecord stored{};
      QVERIFY(ReadPosLen(h.PublicDir(), stored));
      QCOMPARE(int(stored.displaySwitch), 1);
      QCOMPARE(stored.posBank.get(), 3);
      QCOMPARE(stored.lenIban.get(), 20);

      // A refused derivation leaves the field empty, and the switch shows nothing in it.
      Derive(dialog, QStringLiteral("20050550"), QStringLiteral("1234567890"));
      QCOMPARE(dialog.EIBAN->text(), QString());
      QTest::mouseClick(dialog.BAnsicht, Qt::LeftButton);
      QCOMPARE(dialog.EIBAN->text(), QString());
      QVERIFY(!ReadIbanDisplaySwitch(h.PublicDir()));
      QTest::mouseClick(dialog.BAnsicht, Qt::LeftButton);
    }
    TManuelTS next(h.context, h.data, h.PublicDir(), nullptr);
    QVERIFY(Open(next));
    QVERIFY(next.IbanGrouped());
    Derive(next, QStringLiteral("10070000"), QStringLiteral("123456600"));
    QCOMPARE(next.EIBAN->text(), QStringLiteral("DE27 1007 0000 0123 4566 00"));

    // Without a file the free-format selections are written as "none", not as entry 0.
    QTemporaryDir fresh;
    WriteIbanDisplaySwitch(fresh.path().toStdString(), true);
    PosLenRecord written{};
    QVERIFY(ReadPosLen(fresh.path().toStdString(), written));
    QCOMPARE(written.posBank.get(), -1);
    QCOMPARE(written.lenCode.get(), -1);
    QCOMPARE(int(written.displaySwitch), 1);
  }

  // Set-up runs on the first activation only: the dialog is activated again whenever a message
  // box or a child window closes over it, and keeps its result and its display switch then.
  void setUpRunsOnce() {
    Harness h;
    TManuelTS dialog(h.context, h.data, h.PublicDir(), nullptr);
    QVERIFY(Open(dialog));
    QCOMPARE(dialog.SLand->text(), QStringLiteral("Deutschland"));
    Derive(dialog, QStringLiteral("44060001"), QStringLiteral("1234560"));
    QCOMPARE(h.recorder.Numbers(), std::vector<int>{30});
    WriteIbanDisplaySwitch(h.PublicDir(), true);
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&dialog, &activate);
    QVERIFY(!dialog.IbanGrouped());
    QCOMPARE(dialog.EIBAN->text(), QStringLiteral("DE80440600020001234560"));
    QVERIFY(dialog.BWarum->isEnabled());
  }

  // Without bank data every check and the bank search say so with message 38.
  void missingBankDataSaysSo() {
    QTemporaryDir empty;
    Harness h(empty.path().toStdString());
    TManuelTS dialog(h.context, h.data, h.PublicDir(), nullptr);
    QVERIFY(Open(dialog));
    TypeInto(dialog.EBLZ, QStringLiteral("10070000"));
    TabOut(dialog.EBLZ);
    QCOMPARE(QApplication::focusWidget(), dialog.EBLZ);
    TypeInto(dialog.EKonto, QStringLiteral("1234567890"));
    TabOut(dialog.EKonto);
    QTest::mouseDClick(dialog.EBLZ, Qt::LeftButton);
    QCOMPARE(h.recorder.Numbers(), (std::vector<int>{38, 38, 38}));
  }

  // A double click or the right button opens the bank search; the chosen bank fills bank code,
  // name, place and BIC, keeps the account and empties the IBAN. Cancel changes nothing.
  void bankSearchFillsTheBankFields() {
    Harness h;
    TManuelTS dialog(h.context, h.data, h.PublicDir(), nullptr);
    QVERIFY(Open(dialog));
    Derive(dialog, QStringLiteral("10070000"), QStringLiteral("123456600"));
    QVERIFY(!dialog.EIBAN->text().isEmpty());
    for (const bool pick : {true, false}) {
      QTimer::singleShot(0, [pick] {
        auto* search = OpenWindow<TBLZ>();
        QVERIFY(search != nullptr);
        const auto closeOnFailure = qScopeGuard([search] {
          if (search->isVisible()) search->reject();
        });
        QTest::keyClicks(search->EName, QStringLiteral("koeln"));
        QCOMPARE(search->Model()->rowCount(), 1);
        QTest::keyClick(search->EName, pick ? Qt::Key_Return : Qt::Key_Escape);
      });
      if (pick)
        QTest::mouseDClick(dialog.EBLZ, Qt::LeftButton);
      else
        QTest::mousePress(dialog.EBLZ, Qt::RightButton);
      QCOMPARE(dialog.EBLZ->text(), QStringLiteral("37040044"));
      QCOMPARE(dialog.SBank1->text(), QStringLiteral("Commerzbank"));
      QCOMPARE(dialog.SBank2->text(), QStringLiteral("50447 Köln"));
      QCOMPARE(dialog.EBIC->text(), QStringLiteral("COBADEFFXXX"));
      QCOMPARE(dialog.EKonto->text(), QStringLiteral("123456600"));
      QCOMPARE(dialog.EIBAN->text(), QString());
    }
    QVERIFY(h.recorder.Shown().empty());
  }

  // "Warum?" shows the German steps of the last derivation, refused or not; a bank code
  // check leaves nothing to explain.
  void warumExplainsTheLastDerivation() {
    Harness h;
    TManuelTS dialog(h.context, h.data, h.PublicDir(), nullptr);
    QVERIFY(Open(dialog));
    QVERIFY(!dialog.BWarum->isEnabled());
    const auto explanation = [&dialog] {
      QString text;
      QTimer::singleShot(0, [&text] {
        auto* window = OpenWindow<TWarumTS>();
        QVERIFY(window != nullptr);
        text = window->MSchritte->toPlainText();
        QTest::keyClick(window, Qt::Key_Escape);
      });
      QTest::mouseClick(dialog.BWarum, Qt::LeftButton);
      // The user goes on typing in the dialog, which is active again once the window is gone.
      dialog.activateWindow();
      [&dialog] { QVERIFY(QTest::qWaitForWindowActive(&dialog)); }();
      return text;
    };
    TypeInto(dialog.EBLZ, QStringLiteral("44060001"));
    TypeInto(dialog.EKonto, QStringLiteral("1234560"));
    QTest::keyClick(dialog.EKonto, Qt::Key_Return);
    QVERIFY(dialog.BWarum->isEnabled());
    QString text = explanation();
    QVERIFY2(text.startsWith(QStringLiteral("1. eingegebene Bankleitzahl \"44060001\", Konto \"0001234560\"\n")),
             qPrintable(text));
    for (const char* step : {"Nachfolger 44060002", "Status SuccessorUsed gesetzt",
                             "IBAN DE80440600020001234560 aus Bankleitzahl \"44060002\"", "Ergebniscode 13"})
      QVERIFY2(text.contains(QString::fromUtf8(step)), qPrintable(text));

    Derive(dialog, QStringLiteral("20050550"), QStringLiteral("1234567890"));
    text = explanation();
    QVERIFY2(text.contains(QStringLiteral("(ungültig)")) && text.contains(QStringLiteral("Status AccountInvalid gesetzt")),
             qPrintable(text));
    TypeInto(dialog.EBLZ, QStringLiteral("10070000"));
    TabOut(dialog.EBLZ);
    QVERIFY(!dialog.BWarum->isEnabled());
  }
};

}  // namespace

namespace tessaro_gui_tests {
std::unique_ptr<QObject> MakeManualSuite() { return std::make_unique<ManualSuite>(); }
}  // namespace tessaro_gui_tests

#include "manual_suite.moc"
