#include "app/placement.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "testing/process.hpp"

namespace tessaro {
namespace {

using testing::ReadFile;
using testing::TempDir;

TEST(PlacementFile, NameIsTenZerosInTheGivenDirectory) {
  EXPECT_EQ(PlacementFileName(""), "0000000000_DLGPOS.spa");
  EXPECT_EQ(PlacementFileName("/data"), "/data/0000000000_DLGPOS.spa");
}

TEST(PlacementFile, SlotsRoundTripAndKeepEachOther) {
  TempDir dir;
  SavePlacement(dir.path(), 3, -5, 20, 300, 0);
  SavePlacement(dir.path(), 1, 100, 200, 0, 0);
  SavePlacement(dir.path(), 2000, 7, 8, 9, 10);
  SavePlacement(dir.path(), 2001, 1, 1, 1, 1);
  SavePlacement(dir.path(), -1, 1, 1, 1, 1);
  EXPECT_EQ(std::filesystem::file_size(PlacementFileName(dir.path())), 2001u * 20u);

  const auto three = ReadPlacement(dir.path(), 3);
  ASSERT_TRUE(three);
  EXPECT_EQ(three->left, -5);
  EXPECT_EQ(three->top, 20);
  EXPECT_EQ(three->width, 300);
  EXPECT_EQ(three->height, 0);
  EXPECT_EQ(three->mark, kPlacementMark);
  EXPECT_EQ(ReadPlacement(dir.path(), 1)->left, 100);
  EXPECT_EQ(ReadPlacement(dir.path(), 2000)->height, 10);
  EXPECT_FALSE(ReadPlacement(dir.path(), 0));  // the gap reads as zeros: no mark
  EXPECT_FALSE(ReadPlacement(dir.path(), 2001));
  EXPECT_FALSE(ReadPlacement(dir.path(), -1));
  // Slot 3 on disk: little-endian values and the mark 0x130854.
  const std::string bytes = ReadFile(PlacementFileName(dir.path())).substr(60, 20);
  EXPECT_EQ(bytes, std::string("\xFB\xFF\xFF\xFF\x14\0\0\0\x2C\x01\0\0\0\0\0\0\x54\x08\x13\0", 20));
}

TEST(PlacementFile, DamagedOrMissingSlotsAreEmpty) {
  TempDir dir;
  EXPECT_FALSE(ReadPlacement(dir.path(), 1));  // no file
  SavePlacement(dir.path(), 1, 10, 20, 30, 40);
  std::string bytes = ReadFile(PlacementFileName(dir.path()));
  bytes[36] = 0;  // mark of slot 1 damaged
  dir.Write("0000000000_DLGPOS.spa", bytes);
  EXPECT_FALSE(ReadPlacement(dir.path(), 1));
  dir.Write("0000000000_DLGPOS.spa", ReadFile(PlacementFileName(dir.path())).substr(0, 39));  // truncated
  EXPECT_FALSE(ReadPlacement(dir.path(), 1));

  const std::string good("\x01\0\0\0\x02\0\0\0\x03\0\0\0\x04\0\0\0\x54\x08\x13\0", 20);
  const auto* data = reinterpret_cast<const unsigned char*>(good.data());
  EXPECT_EQ(PlacementFromBytes(data, 20, 0)->height, 4);
  EXPECT_FALSE(PlacementFromBytes(data, 19, 0));
  EXPECT_FALSE(PlacementFromBytes(data, 20, 1));
  EXPECT_FALSE(PlacementFromBytes(data, 20, -1));
}

TEST(PlacementFile, SaveLeavesAnUnopenableFileAloneAndCreatesNoDirectory) {
  TempDir dir;
  // A placement "file" that cannot be opened for writing (here a directory) is left alone.
  std::filesystem::create_directory(PlacementFileName(dir.path()));
  SavePlacement(dir.path(), 1, 1, 2, 3, 4);
  EXPECT_TRUE(std::filesystem::is_directory(PlacementFileName(dir.path())));
  EXPECT_FALSE(ReadPlacement(dir.path(), 1));
  // A missing directory: nothing is created anywhere.
  SavePlacement(dir.File("missing"), 1, 1, 2, 3, 4);
  EXPECT_FALSE(std::filesystem::exists(dir.File("missing")));
}

// Desktop 1920 x 1080 at 0,0; dialog 400 x 300 at 50,60; parent 1000 x 800 at 100,100.
const Rect kDesktop{0, 0, 1920, 1080};
const Rect kDialog{50, 60, 400, 300};
const Rect kParent{100, 100, 1000, 800};

PlacementRecord Stored(std::int32_t left, std::int32_t top, std::int32_t width = 0, std::int32_t height = 0) {
  return PlacementRecord{left, top, width, height, kPlacementMark};
}

TEST(RestorePlacement, PositionRulesWithoutParent) {
  struct Case {
    const char* what;
    PlacementRecord stored;
    std::int64_t left, top;
  };
  const Case cases[] = {
      {"inside the desktop", Stored(500, 400), 500, 400},
      {"slightly past the left and top edges", Stored(-5, -9), -5, -9},
      {"far past the left edge", Stored(-10, -500), 50, 60},
      {"exactly at the right and bottom edges", Stored(1520, 780), 1520, 780},
      {"one pixel past the right and bottom edges", Stored(1521, 781), 50, 60},
      {"far off to the right", Stored(std::numeric_limits<std::int32_t>::max(), 0), 50, 0},
      {"far off to the left", Stored(std::numeric_limits<std::int32_t>::min(), 0), 50, 0},
  };
  for (const Case& c : cases) {
    const RestoreResult switchOff = ComputeRestore(c.stored, kDialog, kDesktop, std::nullopt, false);
    EXPECT_EQ(switchOff.rect.left, c.left) << c.what;
    EXPECT_EQ(switchOff.rect.top, c.top) << c.what;
    EXPECT_FALSE(switchOff.applied) << c.what;  // the switch is off in this system
    const RestoreResult switchOn = ComputeRestore(c.stored, kDialog, kDesktop, std::nullopt, true);
    EXPECT_EQ(switchOn.rect.left, c.left) << c.what;
    EXPECT_TRUE(switchOn.applied) << c.what;
  }
}

TEST(RestorePlacement, StoredSizeOnlyWithTheSwitchOn) {
  // A damaged or foreign slot must not resize a fixed-size dialog.
  const PlacementRecord huge = Stored(10, 10, 5000, 4000);
  RestoreResult r = ComputeRestore(huge, kDialog, kDesktop, std::nullopt, false);
  EXPECT_EQ(r.rect.width, 400);
  EXPECT_EQ(r.rect.height, 300);
  EXPECT_EQ(r.rect.left, 10);
  // With the switch on the size is applied, and the edge tests use the new size.
  r = ComputeRestore(Stored(1000, 10, 1000, -1), kDialog, kDesktop, std::nullopt, true);
  EXPECT_EQ(r.rect.width, 1000);
  EXPECT_EQ(r.rect.height, 300);  // 0 or less keeps the dialog's own height
  EXPECT_EQ(r.rect.left, 50);     // 1000 + 1000 would pass the right edge
  EXPECT_TRUE(r.applied);
  // Edge tests in 64 bits: a stored width of 2^31-1 plus a left of 1 must not wrap around.
  r = ComputeRestore(Stored(1, 1, std::numeric_limits<std::int32_t>::max(), 1), kDialog, kDesktop, std::nullopt, true);
  EXPECT_EQ(r.rect.left, 50);
}

TEST(RestorePlacement, CentredOverTheParentUnlessApplied) {
  // Switch off: always centred over the parent, whatever is stored.
  for (const auto& stored : {std::optional<PlacementRecord>(), std::optional(Stored(500, 400))}) {
    const RestoreResult r = ComputeRestore(stored, kDialog, kDesktop, kParent, false);
    EXPECT_EQ(r.rect.left, 100 + (1000 - 400) / 2);
    EXPECT_EQ(r.rect.top, 100 + (800 - 300) / 2);
    EXPECT_FALSE(r.applied);
  }
  // Halves are rounded toward zero, also when the dialog is wider than its parent.
  const RestoreResult wide = ComputeRestore(std::nullopt, Rect{0, 0, 200, 101}, kDesktop, Rect{0, 0, 101, 0}, false);
  EXPECT_EQ(wide.rect.left, -49);
  EXPECT_EQ(wide.rect.top, -50);
  // Switch on with a stored place: kept, not centred.
  const RestoreResult kept = ComputeRestore(Stored(500, 400), kDialog, kDesktop, kParent, true);
  EXPECT_EQ(kept.rect.left, 500);
  EXPECT_TRUE(kept.applied);
  // A slot without the mark is empty.
  PlacementRecord unmarked = Stored(500, 400);
  unmarked.mark = 0;
  const RestoreResult empty = ComputeRestore(unmarked, kDialog, kDesktop, std::nullopt, true);
  EXPECT_EQ(empty.rect.left, 50);
  EXPECT_FALSE(empty.applied);
}

}  // namespace
}  // namespace tessaro
