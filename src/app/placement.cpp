#include "app/placement.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "support/files.hpp"
#include "support/layout.hpp"
#include "support/text.hpp"

namespace tessaro {

namespace {

// The identifier that the file name carries; this system has none, which gives ten zeros.
constexpr std::string_view kPlacementIdentifier = "";
// A window pushed this far past the left or top screen edge is still put back there.
constexpr std::int64_t kSlightlyOffScreen = -9;


bool SlotInRange(int slot) { return slot >= 0 && slot <= kMaxPlacementSlot; }

off_t SlotOffset(int slot) { return static_cast<off_t>(slot) * static_cast<off_t>(kPlacementRecordSize); }

std::optional<PlacementRecord> RecordFromSlotBytes(const unsigned char* p) {
  PlacementRecord r;
  r.left = LoadI32(p);
  r.top = LoadI32(p + 4);
  r.width = LoadI32(p + 8);
  r.height = LoadI32(p + 12);
  r.mark = LoadI32(p + 16);
  if (r.mark != kPlacementMark) return std::nullopt;
  return r;
}

// Whether a stored left (or top) keeps the dialog on the desktop: from the desktop's edge on
// and not past its far edge, or only a few pixels past the near edge.
bool KeepsOnDesktop(std::int64_t stored, std::int64_t extent, std::int64_t deskStart, std::int64_t deskExtent) {
  if (stored >= kSlightlyOffScreen && stored <= -1) return true;
  return stored >= deskStart && stored + extent <= deskStart + deskExtent;
}

}  // namespace

std::string PlacementFileName(const std::string& dir) {
  const std::string id = ReplaceChar(AlignStr(TrimStr(kPlacementIdentifier), 10, 'R'), ' ', '0');
  return AddBackslash(dir) + id + "_DLGPOS.spa";
}

void SavePlacement(const std::string& dir, int slot, int left, int top, int width, int height) {
  if (!SlotInRange(slot)) return;
  const std::string name = PlacementFileName(dir);
  int fd = ::open(name.c_str(), O_RDWR | O_CLOEXEC);
  // Only a missing file is created: an existing file that could not be opened this time keeps
  // the other dialogs' slots.
  if (fd < 0 && errno == ENOENT) fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return;
  unsigned char bytes[kPlacementRecordSize];
  StoreI32(bytes, left);
  StoreI32(bytes + 4, top);
  StoreI32(bytes + 8, width);
  StoreI32(bytes + 12, height);
  StoreI32(bytes + 16, kPlacementMark);
  [[maybe_unused]] const ssize_t written = ::pwrite(fd, bytes, sizeof bytes, SlotOffset(slot));
  ::close(fd);
}

std::optional<PlacementRecord> ReadPlacement(const std::string& dir, int slot) {
  if (!SlotInRange(slot)) return std::nullopt;
  const int fd = ::open(PlacementFileName(dir).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  unsigned char bytes[kPlacementRecordSize];
  const ssize_t got = ::pread(fd, bytes, sizeof bytes, SlotOffset(slot));
  ::close(fd);
  if (got != static_cast<ssize_t>(sizeof bytes)) return std::nullopt;
  return RecordFromSlotBytes(bytes);
}

std::optional<PlacementRecord> PlacementFromBytes(const unsigned char* data, std::size_t size, int slot) {
  if (!SlotInRange(slot) || data == nullptr) return std::nullopt;
  const auto offset = static_cast<std::size_t>(slot) * kPlacementRecordSize;
  if (size < offset || size - offset < kPlacementRecordSize) return std::nullopt;
  return RecordFromSlotBytes(data + offset);
}

RestoreResult ComputeRestore(std::optional<PlacementRecord> stored, Rect dialog, Rect desktop,
                             std::optional<Rect> parent, bool placementSwitch) {
  RestoreResult result{dialog, false};
  Rect& r = result.rect;
  if (stored && stored->mark == kPlacementMark) {
    // A stored size could come from a damaged or foreign file; only a placement that the
    // settings ask for may resize a dialog (some dialogs have a fixed size).
    if (placementSwitch) {
      if (stored->width > 0) r.width = stored->width;
      if (stored->height > 0) r.height = stored->height;
    }
    if (KeepsOnDesktop(stored->left, r.width, desktop.left, desktop.width)) r.left = stored->left;
    if (KeepsOnDesktop(stored->top, r.height, desktop.top, desktop.height)) r.top = stored->top;
    result.applied = true;
  }
  if (!placementSwitch) result.applied = false;
  if (parent && !result.applied) {
    r.left = parent->left + (parent->width - r.width) / 2;
    r.top = parent->top + (parent->height - r.height) / 2;
  }
  return result;
}

}  // namespace tessaro
