/*
 * Builds and drives a wait window that does not block its caller. WaitState::ShowWait reads the
 * message record, creates a TWaitForm as a parentless top-level window kept above the owner,
 * disables the owner and shows the form. SetWaitProgress moves the bar and lets events run, so a
 * click on the cancel button reaches SetWaitCancelled during a long run. HideWait deletes the form
 * and hands the focus back to the owner. The form sets its button and bar from the options when it
 * is built, but fills its title and lines only on its first show. WaitHooks wraps a WaitState into
 * throttled progress and cancel callbacks for a conversion run.
 */
#include "dialogs/wait_form.hpp"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QShowEvent>
#include <QWindow>
#include <algorithm>
#include <memory>

#include "app/gui/qt_text.hpp"
#include "app/gui/window_routines.hpp"
#include "support/text.hpp"

namespace tessaro {

namespace {

// Geometry at 96 dpi: the client area, the picture, the seven lines and the bottom row.
constexpr int kClientWidth = 344;
// Pixel values at 96 dpi, scaled through ScalePx. kBarWideWidth replaces kBarWidth when the cancel
// button is hidden.
constexpr int kClientHeight = 205;
constexpr int kMargin = 8;
constexpr int kLineWidth = 257;
constexpr int kLineStep = 18;
constexpr int kBarWidth = 235;
constexpr int kBarWideWidth = 333;

// An hourglass of 48 x 64, drawn here rather than shipped as a file.
QPixmap DrawHourglass(const QWidget* w) {
  // Coordinates below are fractions of the scaled size, so the drawing follows the dpi.
  const QSize size = ScaleSize(48, 64, w);
  QPixmap pixmap = TransparentPixmap(size, w);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal wd = size.width();
  const qreal ht = size.height();
  const QColor wood(120, 72, 30);
  p.setPen(Qt::NoPen);
  p.setBrush(wood);
  // Top and bottom caps, each 8% of the height.
  p.drawRoundedRect(QRectF(wd * 0.1, ht * 0.03, wd * 0.8, ht * 0.08), 2, 2);
  p.drawRoundedRect(QRectF(wd * 0.1, ht * 0.89, wd * 0.8, ht * 0.08), 2, 2);
  QPainterPath glass;
  glass.moveTo(wd * 0.2, ht * 0.11);
  glass.lineTo(wd * 0.8, ht * 0.11);
  // The glass narrows to a neck at half height; the four curves mirror each other.
  glass.cubicTo(wd * 0.8, ht * 0.35, wd * 0.55, ht * 0.45, wd * 0.55, ht * 0.5);
  glass.cubicTo(wd * 0.55, ht * 0.55, wd * 0.8, ht * 0.65, wd * 0.8, ht * 0.89);
  glass.lineTo(wd * 0.2, ht * 0.89);
  glass.cubicTo(wd * 0.2, ht * 0.65, wd * 0.45, ht * 0.55, wd * 0.45, ht * 0.5);
  glass.cubicTo(wd * 0.45, ht * 0.45, wd * 0.2, ht * 0.35, wd * 0.2, ht * 0.11);
  p.setBrush(QColor(225, 240, 250));
  p.setPen(QPen(QColor(90, 110, 130), 1.2));
  p.drawPath(glass);
  const QColor sand(222, 176, 82);
  p.setPen(Qt::NoPen);
  p.setBrush(sand);
  QPainterPath top;
  top.moveTo(wd * 0.3, ht * 0.3);
  top.lineTo(wd * 0.7, ht * 0.3);
  top.lineTo(wd * 0.52, ht * 0.47);
  top.lineTo(wd * 0.48, ht * 0.47);
  top.closeSubpath();
  p.drawPath(top);
  // A thin stream from the upper sand down to the heap.
  p.drawRect(QRectF(wd * 0.485, ht * 0.47, wd * 0.03, ht * 0.3));
  QPainterPath heap;
  heap.moveTo(wd * 0.24, ht * 0.88);
  heap.quadTo(wd * 0.5, ht * 0.66, wd * 0.76, ht * 0.88);
  heap.closeSubpath();
  p.drawPath(heap);
  return pixmap;
}

}  // namespace

// The flags keep only a title bar, with no close button, so the user cannot close the window; the
// cancel button only sets the flag.
TWaitForm::TWaitForm(WaitState& state, QWidget* owner, int messageNumber, int options, std::optional<MsgRecord> record)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      state_(state),
      owner_(owner),
      messageNumber_(messageNumber),
      options_(options),
      record_(std::move(record)) {
  // Top-level without a parent: disabling the owner must not disable this window with it.
  setObjectName(QStringLiteral("TWaitForm"));
  setFont(ControlFont());
  setFixedSize(ScaleSize(kClientWidth, kClientHeight, this));

  Gruppe = new TKMGruppe(QString(), this);
  Gruppe->setGeometry(ScalePx(kMargin, this), ScalePx(2, this), ScalePx(kClientWidth - 2 * kMargin, this),
                      ScalePx(158, this));
  Picture = new QLabel(Gruppe);
  Picture->setGeometry(ScalePx(8, this), ScalePx(16, this), ScalePx(48, this), ScalePx(64, this));
  Picture->setPixmap(DrawHourglass(this));
  QFont lineFont = ControlFont();
  lineFont.setPointSize(13);
  for (std::size_t i = 0; i < Lines.size(); ++i) {
    auto* line = new QLabel(Gruppe);
    line->setObjectName(QStringLiteral("Line%1").arg(i + 1));
    line->setFont(lineFont);
    // Line i sits at 12 + 18·i scaled pixels, so the seventh line starts at 120.
    line->setGeometry(ScalePx(64, this), ScalePx(12 + kLineStep * static_cast<int>(i), this), ScalePx(kLineWidth, this),
                      ScalePx(kLineStep, this));
    Lines[i] = line;
  }

  BAbbruch = new TKMButton(QStringLiteral("Abbrechen"), this);
  BAbbruch->setObjectName(QStringLiteral("BAbbruch"));
  BAbbruch->setGeometry(ScalePx(kClientWidth - kMargin - 85, this), ScalePx(169, this), ScalePx(85, this),
                        ScalePx(26, this));
  connect(BAbbruch, &QPushButton::clicked, this, [this] { state_.SetWaitCancelled(true); });
  Bar = new QProgressBar(this);
  Bar->setObjectName(QStringLiteral("Bar"));
  Bar->setRange(0, 100);
  Bar->setValue(0);
  Bar->setGeometry(ScalePx(kMargin, this), ScalePx(172, this), ScalePx(kBarWidth, this), ScalePx(20, this));
  // Visibility and caption follow from the options and the message at once, so the window is
  // right even before (or without) its first activation; only the texts wait for it.
  if (record_) {
    BAbbruch->setVisible((options_ & kWaitShowCancel) != 0);
    // Without the cancel button the bar widens to kBarWideWidth over the button's place.
    if ((options_ & kWaitShowCancel) == 0) Bar->setGeometry(ScalePx(kMargin, this), Bar->y(), ScalePx(kBarWideWidth, this), Bar->height());
    Bar->setVisible((options_ & kWaitShowProgress) != 0);
    // For an information message the button reads "Beenden".
    if (record_->kind == kBoxInformation) BAbbruch->setText(QStringLiteral("Beenden"));
  }
}

void TWaitForm::FillTexts() {
  if (!record_) {
    setWindowTitle(QStringLiteral("Falsche Kennung"));
    Lines[1]->setText(QStringLiteral("Es wurde eine ungültige"));
    Lines[2]->setText(QStringLiteral("Kennung übergeben"));
    Lines[4]->setText(QStringLiteral("Kennung: %1").arg(messageNumber_));
    return;
  }
  // texts[0] is the title and texts[1] to texts[7] the seven lines.
  setWindowTitle(FromCp1252(TrimStr(record_->texts[0])));
  for (std::size_t i = 0; i < Lines.size(); ++i) Lines[i]->setText(FromCp1252(TrimStr(record_->texts[i + 1])));
}

void TWaitForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Only the first show centers the window and fills the texts; later shows keep both.
  if (!firstActivation_) return;
  firstActivation_ = false;
  if (owner_) CenterWindow(owner_.data(), this);
  FillTexts();
}

void TWaitForm::reject() {
  // QDialog::reject is not called, so Esc never closes the window; without a visible, enabled
  // cancel button it does nothing.
  if (BAbbruch->isVisible() && BAbbruch->isEnabled()) BAbbruch->click();
}

// Hiding on destruction re-enables an owner still disabled by a shown window.
WaitState::~WaitState() { HideWait(); }

void WaitState::ShowWait(QWidget* owner, int messageNumber, int options) {
  // A second call while shown changes nothing, not even the cancel flag.
  if (shown_) return;
  std::optional<MsgRecord> record;
  if (messages_ != nullptr) record = messages_->ReadMsg(messageNumber);
  owner_ = owner;
  cancelled_ = false;
  form_ = new TWaitForm(*this, owner, messageNumber, options, std::move(record));
  // The form is removed only by HideWait's delete; form_ is a QPointer and becomes null if the
  // form is destroyed elsewhere.
  form_->setAttribute(Qt::WA_DeleteOnClose, false);
  if (owner != nullptr) {
    // Kept above the owner's window by the window system, without being its child.
    form_->winId();
    if (owner->window()->windowHandle() != nullptr)
      form_->windowHandle()->setTransientParent(owner->window()->windowHandle());
    owner->setEnabled(false);
  }
  form_->Bar->setValue(0);
  form_->show();
  shown_ = true;
}

void WaitState::SetWaitProgress(int percent) {
  if (!shown_ || !form_) return;
  form_->Bar->setValue(std::clamp(percent, 0, 100));
  // The first processEvents lets a pending cancel click run. form_ is checked again because events
  // may have destroyed the form, and the second processEvents shows the repaint.
  QCoreApplication::processEvents();
  if (form_) form_->Bar->repaint();
  QCoreApplication::processEvents();
}

void WaitState::HideWait() {
  if (!shown_) return;
  // Cleared before the delete, so a call reached while the form is being destroyed returns early.
  shown_ = false;
  delete form_.data();
  if (owner_) {
    owner_->setEnabled(true);
    owner_->raise();
    owner_->activateWindow();
  }
  owner_ = nullptr;
}

RunHooks WaitHooks(WaitState& wait) {
  struct Throttle {
    int percent = -1;
    QElapsedTimer sinceUpdate;
  };
  // Shared, so every copy of the progress hook works on the same throttle.
  auto throttle = std::make_shared<Throttle>();
  RunHooks hooks;
  // Captures `wait` by reference; the WaitState must outlive the hooks.
  hooks.progress = [&wait, throttle](std::uint64_t done, std::uint64_t total) {
    // done is capped at total and the product is taken in 64 bits: 3 of 7 gives 300/7 = 42, 150 of
    // 100 gives 100, and a total of 0 gives 0.
    const int percent = total == 0 ? 0 : static_cast<int>(std::min<std::uint64_t>(done, total) * 100 / total);
    // A changed percentage always goes through; an unchanged one is skipped until 100 ms have
    // passed since the last update.
    if (percent == throttle->percent && throttle->sinceUpdate.isValid() && throttle->sinceUpdate.elapsed() < 100) return;
    throttle->percent = percent;
    throttle->sinceUpdate.start();
    wait.SetWaitProgress(percent);
  };
  hooks.cancelled = [&wait] { return wait.WaitCancelled(); };
  return hooks;
}

}  // namespace tessaro
