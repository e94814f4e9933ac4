// The IBAN check, the CI check and the country list, driven as a user does: typing or pasting
// into the field, then Enter, "Prüfen" or Tab; the messages are recorded, not shown.
// The core's record headers come first, before Qt's keyword macros are defined.
#include "bankdir/bank_data.hpp"
#include "bankdir/lookups.hpp"
#include "iban/country_table.hpp"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QPointer>
#include <QTableView>
#include <string>
#include <vector>

#include "app/gui/gui_context.hpp"
#include "app/messages.hpp"
#include "app/recording_presenter.hpp"
#include "dialogs/ci_check.hpp"
#include "dialogs/country_list.hpp"
#include "dialogs/iban_check.hpp"
#include "gui_suites.hpp"

using namespace tessaro;

namespace {

const CountryTable& SampleCountries() {
  static const CountryTable table = [] {
    BankData data(TESSARO_SAMPLE_DATA);
    CountryTable t{};
    LoadCountryTable(data, t);
    return t;
  }();
  return table;
}

struct Harness {
  Harness() {
    messages.SetPresenter(&recorder);
    context.messages = &messages;
  }
  MessageService messages;
  RecordingPresenter recorder{&messages};
  GuiContext context;
};

// A check as the user runs it: the field emptied, the text typed, then the way to check.
enum class Trigger { kEnter, kClick, kTab };

void TypeAndCheck(TCheckDialog& dialog, const QString& text, Trigger trigger) {
  dialog.Field->setFocus();
  dialog.Field->clear();
  QTest::keyClicks(dialog.Field, text);
  switch (trigger) {
    case Trigger::kEnter: QTest::keyClick(dialog.Field, Qt::Key_Return); break;
    case Trigger::kClick: QTest::mouseClick(dialog.BOK, Qt::LeftButton); break;
    case Trigger::kTab:
      QTest::keyClick(dialog.Field, Qt::Key_Tab);
      QApplication::processEvents();  // the field check follows the focus move
      break;
  }
}

// Exactly one message per check, with its parameters; the focus is back in the field and the
// dialog open, whatever the outcome.
void CheckCases(TCheckDialog& dialog, Harness& h, const std::vector<std::tuple<QString, int, QStringList>>& cases) {
  dialog.show();
  dialog.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&dialog));
  const Trigger triggers[] = {Trigger::kEnter, Trigger::kClick, Trigger::kTab};
  int n = 0;
  for (const auto& [text, number, params] : cases) {
    const Trigger trigger = triggers[n++ % 3];
    h.recorder.Clear();
    TypeAndCheck(dialog, text, trigger);
    const QString what = text + QStringLiteral(" / trigger %1").arg(static_cast<int>(trigger));
    QVERIFY2(h.recorder.Numbers() == std::vector<int>{number}, qPrintable(what));
    // Parameter 1 clears the others, so the set ones are all there is. A message without
    // parameters sets none and leaves those of the message before.
    for (int p = 0; p < (params.isEmpty() ? 0 : 9); ++p) {
      const QString expected = p < params.size() ? params[p] : QString();
      QCOMPARE(QString::fromLatin1(h.recorder.Last().params[static_cast<std::size_t>(p)]), expected);
    }
    QVERIFY2(dialog.Field->hasFocus(), qPrintable(what));
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.Field->text(), text.toUpper());  // a check never changes the field
  }
}

// A small table in its stored order (alphabetical by German name, not by code), SEPA members
// and others mixed.
CountryTable FixtureCountries() {
  CountryTable t{};
  t.slot(1) = MakeCountryEntry("EG", "\xc4gypten", 29, false, "EG380019000500000000263180002");
  t.slot(2) = MakeCountryEntry("BE", "Belgien", 16, true, "BE68539007547034");
  t.slot(3) = MakeCountryEntry("DE", "Deutschland", 22, true, "DE89370400440532013000");
  t.slot(4) = MakeCountryEntry("AE", "Vereinigte Arabische Emirate", 23, false, "AE070331234567890123456");
  return t;
}

QStringList RowTexts(const CountryListModel& model, int row) {
  QStringList texts;
  for (int c = 0; c < model.columnCount(); ++c) texts << model.data(model.index(row, c), Qt::DisplayRole).toString();
  return texts;
}

class CheckDialogsSuite : public QObject {
  Q_OBJECT
 private slots:
  void ibanCheckMessages() {
    Harness h;
    TIBANCheckTS dialog(h.context, SampleCountries(), nullptr);
    QCOMPARE(dialog.HelpContext(), 500004);
    CheckCases(dialog, h,
               {
                   {QStringLiteral("DE27100700000123456600"), 19, {}},
                   {QStringLiteral("de27 1007 0000 0123 4566 00"), 19, {}},
                   {QStringLiteral("DE28100700000123456600"), 20, {QStringLiteral("27")}},
                   {QStringLiteral("DE271007000001234566001"), 17, {QStringLiteral("DE-Deutschland"), QStringLiteral("22")}},
                   {QStringLiteral("DEAB100700000123456600"), 18, {}},
                   {QStringLiteral("XX27100700000123456600"), 16, {QStringLiteral("XX")}},
                   {QString(), 16, {QString()}},
               });
  }

  void ciCheckMessages() {
    Harness h;
    TCICheckTS dialog(h.context, SampleCountries(), nullptr);
    QCOMPARE(dialog.HelpContext(), 500005);
    CheckCases(dialog, h,
               {
                   {QStringLiteral("DE98ZZZ09999999999"), 22, {}},
                   {QStringLiteral("DE98 ZZZ0 9999 9999 99"), 22, {}},
                   {QStringLiteral("DE97ZZZ09999999999"), 23, {QStringLiteral("98")}},
                   {QStringLiteral("DE98ZZZ0999999999"), 25, {QStringLiteral("DE-Deutschland"), QStringLiteral("18")}},
                   {QStringLiteral("NLABZZZ12345678901"), 21, {}},
                   {QStringLiteral("NL37ZZZ12345678901"), 102, {QStringLiteral("NL")}},
                   {QStringLiteral("AE07ZZZ12345"), 24, {QStringLiteral("AE")}},
               });
  }

  // The field takes what a printed form holds: letters (made upper case), digits and blanks,
  // pasted in one piece up to 42 characters; anything else is refused whole.
  void pastingAPrintedIban() {
    Harness h;
    TIBANCheckTS dialog(h.context, SampleCountries(), nullptr);
    dialog.show();
    const QString printed = QStringLiteral("de27 1007 0000 0123 4566 00");
    const QString longest = QStringLiteral("LC55 HEMM 0001 0001 0012 0012 0002 3015 00");  // 42
    const std::pair<QString, QString> pastes[] = {
        {printed, printed.toUpper()},
        {QStringLiteral("DE27\t1007\u00a00000 0123 4566 00"), printed.toUpper()},
        {longest, longest},
        {longest + QStringLiteral("1"), longest},  // cut at the field's length
        {QStringLiteral("DE27-1007-0000"), QString()},
    };
    for (const auto& [clip, shown] : pastes) {
      dialog.EIBAN->clear();
      QGuiApplication::clipboard()->setText(clip);
      QTest::keySequence(dialog.EIBAN, QKeySequence::Paste);
      QCOMPARE(dialog.EIBAN->text(), shown);
    }
    dialog.EIBAN->clear();
    QGuiApplication::clipboard()->setText(printed);
    QTest::keySequence(dialog.EIBAN, QKeySequence::Paste);
    QTest::keyClick(dialog.EIBAN, Qt::Key_Return);
    QCOMPARE(h.recorder.Numbers(), std::vector<int>{19});
  }

  // Set-up runs once: the activation after each message box keeps the field's character rule
  // (no second one each time). Esc closes without a check.
  void setUpOnceAndEscCloses() {
    Harness h;
    TCICheckTS dialog(h.context, SampleCountries(), nullptr);
    dialog.show();
    const QPointer<const QValidator> rule(dialog.ECI->validator());
    QVERIFY(!rule.isNull());
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&dialog, &activate);
    QVERIFY(!rule.isNull() && dialog.ECI->validator() == rule);
    QCOMPARE(dialog.ECI->findChildren<QValidator*>().size(), 1);
    QTest::keyClick(dialog.ECI, Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(h.recorder.Shown().empty());
  }

  // Both modes: the rows in table order with their texts, the captions, help contexts and
  // column titles, and the columns sharing the list's width by percentage.
  void countryListBothModes() {
    Harness h;
    const CountryTable table = FixtureCountries();
    const QStringList egypt{QStringLiteral("Ägypten"), QStringLiteral("EG"), QStringLiteral("29 Zeichen"),
                            QStringLiteral("EG38 0019 0005 0000 0000 2631 8000 2")};
    const QStringList belgium{QStringLiteral("Belgien"), QStringLiteral("BE"), QStringLiteral("16 Zeichen"),
                              QStringLiteral("BE68 5390 0754 7034")};
    struct ModeCase {
      int mode;
      QString caption;
      int help;
      QStringList codes;
    };
    const ModeCase modes[] = {
        {1, QStringLiteral("Länder bei denen es eine IBAN gibt"), 500009,
         {QStringLiteral("EG"), QStringLiteral("BE"), QStringLiteral("DE"), QStringLiteral("AE")}},
        {2, QStringLiteral("Länder, die bei SEPA mitmachen"), 500010, {QStringLiteral("BE"), QStringLiteral("DE")}},
    };
    for (const ModeCase& m : modes) {
      TLaenderTS dialog(h.context, table, m.mode, nullptr);
      dialog.show();
      QCOMPARE(dialog.windowTitle(), m.caption);
      QCOMPARE(dialog.HelpContext(), m.help);
      const CountryListModel& model = *dialog.Model();
      QStringList codes;
      for (int r = 0; r < model.rowCount(); ++r) codes << RowTexts(model, r)[1];
      QCOMPARE(codes, m.codes);
      if (m.mode == 1) QCOMPARE(RowTexts(model, 0), egypt);
      QCOMPARE(RowTexts(model, static_cast<int>(codes.indexOf(QStringLiteral("BE")))), belgium);
      QStringList titles;
      for (int c = 0; c < model.columnCount(); ++c) titles << model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
      QCOMPARE(titles, (QStringList{QStringLiteral("Name des Landes"), QStringLiteral("ISO"), QStringLiteral("IBAN-Länge"),
                                    QStringLiteral("Beispiel einer IBAN")}));
      const int client = dialog.Liste->viewport()->width();
      QVERIFY(client > 400);
      const int percents[] = {26, 6, 15, 53};
      for (int c = 0; c < 4; ++c)
        QVERIFY(std::abs(dialog.Liste->horizontalHeader()->sectionSize(c) - client * percents[c] / 100) <= 1);
    }
    // A table that failed to load leaves the list empty.
    const CountryTable empty{};
    TLaenderTS dialog(h.context, empty, 1, nullptr);
    dialog.show();
    QCOMPARE(dialog.Model()->rowCount(), 0);
  }
};

}  // namespace

namespace tessaro_gui_tests {
std::unique_ptr<QObject> MakeCheckDialogsSuite() { return std::make_unique<CheckDialogsSuite>(); }
}  // namespace tessaro_gui_tests

#include "check_dialogs_suite.moc"
