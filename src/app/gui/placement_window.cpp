/*
 * Applies a remembered dialog placement to a real widget and stores one back. RestorePlacement
 * measures the dialog's frame, the desktop and the parent's window frame, lets ComputeRestore
 * choose the rectangle from the slot read by ReadPlacement, and then resizes and moves the dialog.
 * SaveWindowPlacement writes the frame's position, and its size if asked, through SavePlacement.
 */
#include "app/gui/placement_window.hpp"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "app/placement.hpp"

#include <algorithm>
#include <limits>

namespace tessaro {

namespace {

Rect ToRect(const QRect& r) { return {r.left(), r.top(), r.width(), r.height()}; }

int ClampInt(std::int64_t v) {
  // Halving the int range leaves room for the later border subtraction, so a huge stored value
  // cannot overflow int.
  return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min() / 2, std::numeric_limits<int>::max() / 2));
}

}  // namespace

bool RestorePlacement(QWidget* parent, int slot, QWidget* dialog, const std::string& dir, bool placementSwitch) {
  if (dialog == nullptr || slot < 0 || slot > kMaxPlacementSlot) return false;
  const QRect frame = dialog->frameGeometry();
  // The screen comes from the parent, else from the dialog, else the primary screen; with none,
  // the desktop is an empty rectangle.
  const QScreen* screen = parent != nullptr ? parent->screen() : dialog->screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  const Rect desktop = screen != nullptr ? ToRect(screen->virtualGeometry()) : Rect{0, 0, 0, 0};
  std::optional<Rect> parentRect;
  if (parent != nullptr) parentRect = ToRect(parent->window()->frameGeometry());

  const RestoreResult result = ComputeRestore(ReadPlacement(dir, slot), ToRect(frame), desktop, parentRect, placementSwitch);
  if (result.rect.width != frame.width() || result.rect.height != frame.height()) {
    // The frame adds its borders to the client size.
    const QSize borders = frame.size() - dialog->size();
    // Stored sizes are frame sizes: a frame of 420x330 around a 400x300 client gives borders of
    // 20x30, so a stored 500x400 becomes resize(480, 370).
    dialog->resize(ClampInt(result.rect.width) - borders.width(), ClampInt(result.rect.height) - borders.height());
  }
  dialog->move(ClampInt(result.rect.left), ClampInt(result.rect.top));
  return result.applied;
}

void SaveWindowPlacement(int slot, const QWidget* dialog, bool withSize, const std::string& dir) {
  if (dialog == nullptr) return;
  const QRect frame = dialog->frameGeometry();
  // Without withSize, 0 and 0 are stored in place of width and height.
  SavePlacement(dir, slot, frame.left(), frame.top(), withSize ? frame.width() : 0, withSize ? frame.height() : 0);
}

}  // namespace tessaro
