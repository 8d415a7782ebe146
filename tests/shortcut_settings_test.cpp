// Reading the stored shortcut with its defaults, storing it, and the stored numbering of its
// modifiers.
#include <gtest/gtest.h>

#include "platform/sim/desktop.h"
#include "shortcut/shortcut_settings.h"

namespace {

struct LoadRow {
  const char* what;
  std::optional<int64_t> storedCode;
  std::optional<int64_t> storedModifiers;
  uint32_t keyCode;
  uint32_t modifiers;  // as stored: 0x1000 is Ctrl
};

const std::vector<LoadRow>& loadRows() {
  static const std::vector<LoadRow> rows = {
      {"nothing stored", std::nullopt, std::nullopt, 13, 0x1000},
      {"only the mask", std::nullopt, 0x100, 13, 0x100},
      {"only the key code", 49, std::nullopt, 49, 0x1000},
      {"both", 49, 0x900, 49, 0x900},
      {"a stored key code 0 is the A key", 0, 0x100, 0, 0x100},
      {"a stored mask 0 reads as the default", 0, 0, 0, 0x1000},
      {"mask bits of no modifier are left out", 7, 0x11000, 7, 0x1000},
      {"negative values read as absent", -1, -0x1000, 13, 0x1000},
      {"values beyond 32 bits read as absent", int64_t(1) << 32, (int64_t(1) << 32) | 0x100, 13,
       0x1000},
      {"the largest 32-bit values are kept", 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0x1B00},
  };
  return rows;
}

TEST(ShortcutSettings, LoadAppliesEachDefaultOnItsOwn) {
  for (const LoadRow& row : loadRows()) {
    SCOPED_TRACE(row.what);
    sim::Desktop desktop;
    if (row.storedCode)
      desktop.setStoredInteger("hotKeyCode", *row.storedCode);
    if (row.storedModifiers)
      desktop.setStoredInteger("hotKeyModifiers", *row.storedModifiers);
    const Shortcut loaded = loadShortcut();
    EXPECT_EQ(loaded.keyCode, row.keyCode);
    EXPECT_EQ(storedModifierMask(loaded.modifiers), row.modifiers);
  }
}

TEST(ShortcutSettings, SaveStoresTwoIntegersThatLoadGivesBack) {
  using platform::kAlt, platform::kCtrl, platform::kShift, platform::kSuper;
  const std::pair<Shortcut, int64_t> shortcuts[] = {
      {{0, kCtrl | kSuper}, 0x1100},
      {{13, kCtrl}, 0x1000},
      {{96, kSuper | kShift}, 0x300},
      {{0xFFFFFFFF, kCtrl | kAlt | kSuper | kShift}, 0x1B00}};
  for (const auto& [s, storedMask] : shortcuts) {
    sim::Desktop desktop;
    testing::internal::CaptureStderr();
    saveShortcut(s.keyCode, s.modifiers);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(desktop.storedInteger("hotKeyCode"), int64_t(s.keyCode));
    EXPECT_EQ(desktop.storedInteger("hotKeyModifiers"), storedMask);
    const Shortcut loaded = loadShortcut();
    EXPECT_EQ(loaded.keyCode, s.keyCode);
    EXPECT_EQ(loaded.modifiers, s.modifiers);
  }
}

// A save the desktop refuses is told on standard error, and leaves no half of the new shortcut.
TEST(ShortcutSettings, ARefusedSaveIsReportedAndKeepsTheOldShortcut) {
  const char* const refusedKeys[] = {"hotKeyCode", "hotKeyModifiers"};
  for (const char* refused : refusedKeys) {
    SCOPED_TRACE(refused);
    sim::Desktop desktop;
    desktop.setStoredInteger("hotKeyCode", 13);
    desktop.setStoredInteger("hotKeyModifiers", 0x1000);
    desktop.refuseStoring(refused, "the settings folder is read-only");
    testing::internal::CaptureStderr();
    saveShortcut(40, platform::kCtrl | platform::kShift);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Pendulumware: the shortcut Ctrl+Shift+K could not be saved (the settings folder is "
              "read-only); it is lost when the program ends.\n");
    EXPECT_EQ(desktop.storedInteger("hotKeyCode"), 13);
    EXPECT_EQ(desktop.storedInteger("hotKeyModifiers"), 0x1000);
  }
}

TEST(ShortcutSettings, TheStoredMaskKeepsItsNumberingAndOnlyTheFourModifiers) {
  using platform::kAlt, platform::kCtrl, platform::kShift, platform::kSuper;
  const std::pair<platform::Modifiers, uint32_t> rows[] = {
      {{}, 0},
      {kCtrl | kSuper, 0x1100},
      {kShift, 0x200},
      {kAlt, 0x800},
      {kShift | kCtrl | kAlt | kSuper, 0x1B00},
  };
  for (const auto& [modifiers, mask] : rows) {
    EXPECT_EQ(storedModifierMask(modifiers), mask) << std::hex << mask;
    EXPECT_EQ(modifiersOfStoredMask(mask), modifiers) << std::hex << mask;
  }
  // Bits of no modifier (an edit from outside, another program's numbering) are left out.
  EXPECT_EQ(modifiersOfStoredMask(0x1000 | 0x400000 | 0xFF | 0x10000), kCtrl);
  EXPECT_TRUE(modifiersOfStoredMask(0xFF).empty());
}

}  // namespace
