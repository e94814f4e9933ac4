// app/placement: the dialog positions remembered in the slot file "0000000000_DLGPOS.spa".
// Slot i (0 to 2000) lies at byte 20 * i: left, top, width, height and the mark 1247316, each
// a signed 32-bit little-endian value; a slot without the mark is empty. The Qt side only
// reads and writes dialog geometry; the file and the restore arithmetic live here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tessaro {

inline constexpr int kMaxPlacementSlot = 2000;
inline constexpr std::size_t kPlacementRecordSize = 20;
inline constexpr std::int32_t kPlacementMark = 1247316;
// Slot of the bank search dialog, which stores its position with width and height 0.
inline constexpr int kBankSearchPlacementSlot = 1;

struct PlacementRecord {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t width = 0;   // 0 or less: the dialog keeps its own width
  std::int32_t height = 0;  // 0 or less: the dialog keeps its own height
  std::int32_t mark = 0;
};

// The placement file in `dir` (blank: the working directory).
std::string PlacementFileName(const std::string& dir);
// Writes the slot with the mark; slots outside 0 to 2000 and every error are ignored. The
// file is created only when it does not exist.
void SavePlacement(const std::string& dir, int slot, int left, int top, int width, int height);
// The stored slot when it is complete and carries the mark.
std::optional<PlacementRecord> ReadPlacement(const std::string& dir, int slot);
// The same from the file's bytes (for damaged-file tests and fuzzing).
std::optional<PlacementRecord> PlacementFromBytes(const unsigned char* data, std::size_t size, int slot);

struct Rect {
  std::int64_t left = 0;
  std::int64_t top = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;
};

struct RestoreResult {
  Rect rect;     // where the dialog goes
  bool applied;  // what RestorePlacement gives
};

// The restore rules: a stored slot moves the dialog where it stays on the desktop (left or top
// between -9 and -1 also count); a stored size is applied only with the placement switch on
// (off in this system). Without an applied placement a dialog with a parent is centred over
// it. All edge tests are computed in 64 bits.
RestoreResult ComputeRestore(std::optional<PlacementRecord> stored, Rect dialog, Rect desktop,
                             std::optional<Rect> parent, bool placementSwitch);

}  // namespace tessaro
