/*
 * Implements the shared controls: dpi scaling helpers, the common 9-point font, a validator for a
 * character rule and a length limit, and thin subclasses of Qt widgets that set the font, black
 * text and scaled minimum sizes. TKMEdit rebuilds its FieldValidator whenever its rule, length or
 * upper-case flag changes. It also turns a focus loss through Tab into a queued dlgCode signal.
 */
#include "dialogs/controls.hpp"

#include <QApplication>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QStyleOptionGroupBox>
#include <QStylePainter>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "support/cp1252.hpp"

namespace tessaro {

namespace {

constexpr int kFontPoints = 9;
const QColor kNavy(0, 0, 128);

// The factor is logical dpi divided by 96, never below 1. For example, 120 dpi gives 1.25, while
// 72 dpi still gives 1.0, so nothing shrinks. A missing screen or a dpi of 0 also gives 1.
double DpiFactor(const QWidget* w) {
  const QScreen* screen = w != nullptr ? w->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return 1.0;
  const double dpi = screen->logicalDotsPerInchX();
  return dpi > 0 ? std::max(1.0, dpi / 96.0) : 1.0;
}

void SetBlackText(QWidget* w) {
  QPalette pal = w->palette();
  pal.setColor(QPalette::WindowText, Qt::black);
  pal.setColor(QPalette::Text, Qt::black);
  w->setPalette(pal);
}

}  // namespace

// lround rounds halves away from zero. For example, 85 at 1.25 becomes 106.25, which rounds to
// 106, and 26 at 1.25 becomes 32.5, which rounds to 33.
int ScalePx(int px, const QWidget* w) { return static_cast<int>(std::lround(px * DpiFactor(w))); }

QSize ScaleSize(int width, int height, const QWidget* w) { return {ScalePx(width, w), ScalePx(height, w)}; }

QPixmap TransparentPixmap(QSize size, const QWidget* w) {
  const qreal ratio = w != nullptr ? w->devicePixelRatioF() : qApp->devicePixelRatio();
  // The backing store is in device pixels and tagged with the ratio, so painters keep working in
  // logical coordinates. For example, 16 x 16 at ratio 2 gets a 32 x 32 store.
  QPixmap pixmap(size * ratio);
  pixmap.setDevicePixelRatio(ratio);
  pixmap.fill(Qt::transparent);
  return pixmap;
}

QFont ControlFont() {
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setStyleHint(QFont::SansSerif);
  font.setPointSize(kFontPoints);
  return font;
}

void ApplyControlFont() { QApplication::setFont(ControlFont()); }

FieldValidator::FieldValidator(CharRule rule, int maxLength, bool forceUpper, QObject* parent)
    : QValidator(parent), rule_(rule), maxLength_(maxLength), forceUpper_(forceUpper || rule == CharRule::kUpperAlnum) {}

bool FieldValidator::Accepts(QChar c) const {
  switch (rule_) {
    case CharRule::kDigits: return c >= u'0' && c <= u'9';
    case CharRule::kUpperAlnum: return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z');
    case CharRule::kAny: break;
  }
  // Control characters below 0x20 are refused before the code-page test, even though Windows-1252
  // can hold them.
  if (c.unicode() < 0x20) return false;
  // The core keeps its texts in Windows-1252; a character it cannot hold is not typed at all.
  std::string single;
  return Utf8ToCp1252(QString(c).toStdString(), single);
}

// Upper-casing happens before the checks, so a lower-case letter counts as its capital. There is
// no Intermediate state: one refused character or too much length makes the whole edit Invalid. A
// maxLength of 0 or less means no limit.
QValidator::State FieldValidator::validate(QString& input, int& /*pos*/) const {
  if (forceUpper_) input = input.toUpper();
  if (maxLength_ > 0 && input.size() > maxLength_) return Invalid;
  for (QChar c : input)
    if (!Accepts(c)) return Invalid;
  return Acceptable;
}

// fixup keeps the accepted characters and then cuts to length. For example, kDigits with a maximum
// of 3 turns "1a23 4" into "1234" and then into "123".
void FieldValidator::fixup(QString& input) const {
  if (forceUpper_) input = input.toUpper();
  QString kept;
  for (QChar c : input)
    if (Accepts(c)) kept.append(c);
  if (maxLength_ > 0) kept.truncate(maxLength_);
  input = kept;
}

TKMEdit::TKMEdit(QWidget* parent) : QLineEdit(parent) {
  setFont(ControlFont());
  SetBlackText(this);
  SetRule(CharRule::kAny, 255);
}

void TKMEdit::SetRule(CharRule rule, int maxLength) {
  rule_ = rule;
  // The length is set before the validator is built, because InstallValidator reads maxLength().
  setMaxLength(maxLength);
  InstallValidator();
}

void TKMEdit::SetForcedUpper(bool on) {
  forcedUpper_ = on;
  InstallValidator();
}

void TKMEdit::InstallValidator() {
  // The old validator belongs to this field and goes with the replacement.
  const QValidator* old = validator();
  // Each rebuild takes the current rule_, maxLength() and forcedUpper_, so SetRule and
  // SetForcedUpper can be called in either order.
  setValidator(new FieldValidator(rule_, maxLength(), forcedUpper_, this));
  delete old;
}

QString TKMEdit::Value() const { return trimmed_ ? text().trimmed() : text(); }

QSize TKMEdit::sizeHint() const {
  const QSize base = QLineEdit::sizeHint();
  // The width stays Qt's own; the height is at least 20 pixels at 96 dpi.
  return {base.width(), std::max(base.height(), ScalePx(20, this))};
}

QSize TKMEdit::minimumSizeHint() const {
  const QSize base = QLineEdit::minimumSizeHint();
  return {base.width(), std::max(base.height(), ScalePx(20, this))};
}

void TKMEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  SetBlackText(this);
  // setText only runs when trimming changes something in an editable field, because setText moves
  // the cursor and emits textChanged.
  if (trimmed_ && !isReadOnly() && text() != text().trimmed()) setText(text().trimmed());
  const Qt::FocusReason reason = event->reason();
  // Only Tab and Shift+Tab lead to the check; a mouse click or a window switch leaves the field
  // unchecked.
  if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) {
    // Queued, so the check runs once the next control holds the focus (and not at all when
    // the field is gone by then).
    QTimer::singleShot(0, this, [this] { emit dlgCode(this); });
  }
}

TKMButton::TKMButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
  setFont(ControlFont());
}

TKMButton::TKMButton(const QIcon& icon, const QString& caption, QWidget* parent)
    : QPushButton(icon, caption, parent) {
  setFont(ControlFont());
}

QSize TKMButton::sizeHint() const {
  const QSize base = QPushButton::sizeHint();
  // expandedTo takes the larger value of each dimension, so a caption wider than 85 pixels keeps
  // its width.
  return base.expandedTo(ScaleSize(85, 26, this));
}

QSize TKMButton::minimumSizeHint() const {
  const QSize base = QPushButton::minimumSizeHint();
  return base.expandedTo(ScaleSize(85, 26, this));
}

TKMLabel::TKMLabel(const QString& caption, QWidget* parent) : QLabel(caption, parent) { setFont(ControlFont()); }

TKMGruppe::TKMGruppe(const QString& caption, QWidget* parent) : QGroupBox(caption, parent) {
  setFont(ControlFont());
}

void TKMGruppe::paintEvent(QPaintEvent* /*event*/) {
  QStylePainter painter(this);
  QStyleOptionGroupBox option;
  initStyleOption(&option);
  // Only the caption turns navy: the colour goes into this paint's option, not into the
  // palette that the children inherit.
  option.textColor = kNavy;
  option.palette.setColor(QPalette::WindowText, kNavy);
  painter.drawComplexControl(QStyle::CC_GroupBox, option);
}

TKMCombo::TKMCombo(QWidget* parent) : QComboBox(parent) { setFont(ControlFont()); }

QSize TKMCombo::minimumSizeHint() const {
  const QSize base = QComboBox::minimumSizeHint();
  // Combo boxes get a lower minimum height than edits: 18 pixels at 96 dpi.
  return {base.width(), std::max(base.height(), ScalePx(18, this))};
}

TKMCheckBox::TKMCheckBox(const QString& caption, QWidget* parent) : QCheckBox(caption, parent) {
  setFont(ControlFont());
  // A check box sets black text once, when it is made, unlike TKMEdit, which sets it again on
  // every focus loss.
  SetBlackText(this);
}

}  // namespace tessaro
