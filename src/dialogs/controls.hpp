// dialogs/controls: the family of input controls every dialog is built from. They give all
// windows one font and one look, and TKMEdit carries the field-check hook: a dialog learns
// that the user left a field with Tab and checks it then.
//
// Sizes are stated in pixels at 96 dpi. Qt already multiplies them by the screen's device
// pixel ratio; ScalePx adds the factor of a logical dpi other than 96 (a desktop that enlarges
// its fonts instead of its pixels), so captions keep their room at every density.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSize>
#include <QValidator>

namespace tessaro {

// `px` pixels at 96 dpi on the screen of `w` (the primary screen when null).
int ScalePx(int px, const QWidget* w = nullptr);
QSize ScaleSize(int width, int height, const QWidget* w = nullptr);

// A transparent pixmap of `size` (logical pixels) at the device pixel ratio of `w`, so that
// pictures drawn by the program stay sharp on dense screens.
QPixmap TransparentPixmap(QSize size, const QWidget* w);

// The platform's sans font at 9 points, the stand-in for the old 8-point dialog font.
QFont ControlFont();
// Sets ControlFont as the application's default font.
void ApplyControlFont();

// Which characters an entry field accepts.
enum class CharRule {
  kAny,          // every character of the Windows-1252 code page
  kDigits,       // "0" to "9"
  kUpperAlnum,   // "A" to "Z" and "0" to "9"; letters typed in lower case become upper case
};

// The character rule and maximum length of a TKMEdit as a validator. Characters outside the
// rule are refused while typing and pasting; text beyond the maximum length is refused too.
class FieldValidator : public QValidator {
  Q_OBJECT
 public:
  // `forceUpper`: letters typed in lower case become upper case (always so for kUpperAlnum).
  FieldValidator(CharRule rule, int maxLength, bool forceUpper, QObject* parent = nullptr);
  State validate(QString& input, int& pos) const override;
  void fixup(QString& input) const override;
  CharRule Rule() const { return rule_; }
  int MaxLength() const { return maxLength_; }

 private:
  bool Accepts(QChar c) const;
  CharRule rule_;
  int maxLength_;
  bool forceUpper_;
};

// Single-line entry field: maximum length, character rule, forced upper case (through the
// rule), read-only and trimming. `dlgCode` is emitted once each time the field loses the focus
// through Tab or Shift+Tab, after the focus has reached the next control, so that the dialog's
// field check sees the state after the move. Holding Tab down does not repeat it for the
// same field: only a focus loss counts.
class TKMEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit TKMEdit(QWidget* parent = nullptr);

  void SetRule(CharRule rule, int maxLength);
  CharRule Rule() const { return rule_; }
  // Letters typed in lower case become upper case, whatever the rule.
  void SetForcedUpper(bool on);
  // Blanks at both ends are removed when the field loses the focus and from Value().
  void SetTrimmed(bool on) { trimmed_ = on; }
  bool Trimmed() const { return trimmed_; }
  // The text as the dialog should use it (trimmed when the field trims).
  QString Value() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  void dlgCode(TKMEdit* sender);

 protected:
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void InstallValidator();
  CharRule rule_ = CharRule::kAny;
  bool forcedUpper_ = false;
  bool trimmed_ = false;
};

// Push button with a picture, at least 85 x 26 (96 dpi) and never narrower than its caption.
class TKMButton : public QPushButton {
  Q_OBJECT
 public:
  explicit TKMButton(const QString& caption, QWidget* parent = nullptr);
  TKMButton(const QIcon& icon, const QString& caption, QWidget* parent = nullptr);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
};

class TKMLabel : public QLabel {
  Q_OBJECT
 public:
  explicit TKMLabel(const QString& caption = QString(), QWidget* parent = nullptr);
};

// Group box whose caption is drawn in navy; the contents keep their own colours.
class TKMGruppe : public QGroupBox {
  Q_OBJECT
 public:
  explicit TKMGruppe(const QString& caption, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class TKMCombo : public QComboBox {
  Q_OBJECT
 public:
  explicit TKMCombo(QWidget* parent = nullptr);
  QSize minimumSizeHint() const override;
};

class TKMCheckBox : public QCheckBox {
  Q_OBJECT
 public:
  explicit TKMCheckBox(const QString& caption, QWidget* parent = nullptr);
};

}  // namespace tessaro
