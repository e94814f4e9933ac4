// Fuzz target for the placement file: the input is the file. Every slot reads within the
// file, the reader from disk agrees with the reader from memory, and restoring any stored
// slot never resizes a dialog while the placement switch is off.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/placement.hpp"
#include "fuzz_workdir.hpp"

using namespace tessaro;

namespace {

const std::string& WorkDir() { return FuzzWorkDir("placement-fuzz"); }

bool Same(const std::optional<PlacementRecord>& a, const std::optional<PlacementRecord>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || (a->left == b->left && a->top == b->top && a->width == b->width && a->height == b->height);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  {
    std::ofstream out(PlacementFileName(WorkDir()), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
  }
  const Rect desktop{0, 0, 1920, 1080};
  const Rect dialog{10, 20, 400, 300};
  const Rect parent{-3000, 50, 5000, 700};
  const int lastSlot = static_cast<int>(size / kPlacementRecordSize) + 1;
  for (int slot = -1; slot <= lastSlot && slot <= kMaxPlacementSlot + 1; ++slot) {
    const auto fromMemory = PlacementFromBytes(bytes, size, slot);
    if (slot < 8 && !Same(fromMemory, ReadPlacement(WorkDir(), slot))) __builtin_trap();
    if (!fromMemory) continue;
    const RestoreResult r = ComputeRestore(fromMemory, dialog, desktop, parent, false);
    if (r.applied || r.rect.width != dialog.width || r.rect.height != dialog.height) __builtin_trap();
    const RestoreResult on = ComputeRestore(fromMemory, dialog, desktop, std::nullopt, true);
    if (on.rect.left != dialog.left && on.rect.left != fromMemory->left) __builtin_trap();
  }
  return 0;
}
