// The shared controls: the entry field's character rules and Tab hook, the button's size.
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/controls.hpp"
#include "gui_suites.hpp"

using tessaro::CharRule;
using tessaro::TKMEdit;

namespace {

// Types each character as a key press with its text (QTest::keyClicks knows ASCII only).
void Type(QWidget* widget, const QString& text) {
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
  }
}

class ControlsSuite : public QObject {
  Q_OBJECT
 private slots:
  void ruleShapesTypedText_data() {
    QTest::addColumn<int>("rule");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<bool>("upper");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("digits drop letters") << int(CharRule::kDigits) << 8 << false << "12a3-4" << "1234";
    QTest::newRow("digits stop at the length") << int(CharRule::kDigits) << 8 << false << "1234567890" << "12345678";
    QTest::newRow("upper alnum forces case") << int(CharRule::kUpperAlnum) << 35 << false << "de89 3704!" << "DE893704";
    QTest::newRow("any keeps code page 1252") << int(CharRule::kAny) << 20 << false << "Grüße € ß" << "Grüße € ß";
    QTest::newRow("any, forced upper") << int(CharRule::kAny) << 20 << true << "köln-süd" << "KÖLN-SÜD";
    QTest::newRow("any refuses what 1252 lacks") << int(CharRule::kAny) << 20 << false << "a→b✓c" << "abc";
  }
  void ruleShapesTypedText() {
    QFETCH(int, rule);
    QFETCH(int, maxLength);
    QFETCH(bool, upper);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    TKMEdit edit;
    edit.SetRule(static_cast<CharRule>(rule), maxLength);
    edit.SetForcedUpper(upper);
    Type(&edit, typed);
    QCOMPARE(edit.text(), expected);
    // Pasted or programmatic input runs through the same rule when fixed up.
    QString pasted = typed;
    edit.validator()->fixup(pasted);
    QCOMPARE(pasted, expected);
  }

  // The field check runs once per focus loss through Tab, after the focus reached the next
  // control; other focus losses do not check.
  void tabHookRunsOnceAfterTheFocusMoved() {
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* first = new TKMEdit(&dialog);
    auto* second = new TKMEdit(&dialog);
    auto* button = new QPushButton(QStringLiteral("OK"), &dialog);
    layout->addWidget(first);
    layout->addWidget(second);
    layout->addWidget(button);
    first->SetTrimmed(true);
    int calls = 0;
    QWidget* focusAtCall = nullptr;
    TKMEdit* sender = nullptr;
    bool nextFieldEntered = false;
    second->setText(QStringLiteral("99"));
    QObject::connect(first, &TKMEdit::dlgCode, [&](TKMEdit* s) {
      ++calls;
      sender = s;
      focusAtCall = QApplication::focusWidget();
      // Tabbing into a field selects its text when the field takes the focus: the move is done.
      nextFieldEntered = second->hasSelectedText();
    });
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    first->setFocus();
    QTest::keyClicks(first, QStringLiteral("  12 "));
    QTest::keyClick(first, Qt::Key_Tab);
    QTRY_COMPARE(calls, 1);
    QCOMPARE(sender, first);
    QCOMPARE(focusAtCall, second);
    QVERIFY(nextFieldEntered);
    QCOMPARE(first->text(), QStringLiteral("12"));
    // Tab pressed again (as a held key repeats) moves on from the next field; the field already
    // left is not checked again.
    QTest::keyClick(second, Qt::Key_Tab);
    QTest::qWait(20);
    QCOMPARE(calls, 1);
    QCOMPARE(QApplication::focusWidget(), button);
    // Back with Shift+Tab and out again with the mouse: only the Tab loss checks.
    first->setFocus(Qt::BacktabFocusReason);
    QTest::keyClick(first, Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_COMPARE(calls, 2);
    first->setFocus(Qt::MouseFocusReason);
    button->setFocus(Qt::MouseFocusReason);
    QTest::qWait(20);
    QCOMPARE(calls, 2);
  }

  void buttonKeepsItsSizeAndItsCaption() {
    tessaro::TKMButton shortButton(QStringLiteral("OK"));
    QVERIFY(shortButton.sizeHint().width() >= tessaro::ScalePx(85));
    QVERIFY(shortButton.sizeHint().height() >= tessaro::ScalePx(26));
    tessaro::TKMButton longButton(QStringLiteral("Daten umsetzen und speichern"));
    QVERIFY(longButton.sizeHint().width() > longButton.fontMetrics().horizontalAdvance(longButton.text()));
  }
};

}  // namespace

namespace tessaro_gui_tests {
std::unique_ptr<QObject> MakeControlsSuite() { return std::make_unique<ControlsSuite>(); }
}  // namespace tessaro_gui_tests

#include "controls_suite.moc"
