// Reading the stored shortcut with its defaults, storing it, and the modifier mask of a key
// press's flags.
#include <gtest/gtest.h>

#include "platform/sim/desktop.h"
#include "shortcut/shortcut_settings.h"

namespace {

// Each row gives the stored state and the shortcut expected from it. The stored values are
// optional 64-bit integers, so a row can tell "not stored" from a stored 0, and can hold numbers
// that do not fit the 32-bit fields of a Shortcut.
struct LoadRow {
  const char* what;
  std::optional<int64_t> storedCode;
  std::optional<int64_t> storedModifiers;
  uint32_t keyCode;
  uint32_t modifiers;
};

// The rows are built on the first call and then shared, so the reference stays valid for the whole
// run.
const std::vector<LoadRow>& loadRows() {
  static const std::vector<LoadRow> rows = {
      {"nothing stored", std::nullopt, std::nullopt, 13, 0x1000},
      {"only the mask", std::nullopt, 0x100, 13, 0x100},
      {"only the key code", 49, std::nullopt, 49, 0x1000},
      {"both", 49, 0x900, 49, 0x900},
      {"a stored key code 0 is the A key", 0, 0x100, 0, 0x100},
      {"a stored mask 0 reads as the default", 0, 0, 0, 0x1000},
      {"unknown mask bits are kept", 7, 0x11000, 7, 0x11000},
      {"negative values read as absent", -1, -0x1000, 13, 0x1000},
      {"values beyond 32 bits read as absent", int64_t(1) << 32, (int64_t(1) << 32) | 0x100, 13,
       0x1000},
      {"the largest 32-bit values are kept", 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
  };
  return rows;
}

TEST(ShortcutSettings, LoadAppliesEachDefaultOnItsOwn) {
  for (const LoadRow& row : loadRows()) {
    SCOPED_TRACE(row.what);
    // A fresh desktop for each row keeps one row's stored integers from reaching the next, where
    // "nothing stored" has to mean just that.
    sim::Desktop desktop;
    // The optional is tested, not its value: a row with key code 0 must still store it, or the A
    // key would come back as the default 13.
    if (row.storedCode)
      desktop.setStoredInteger("hotKeyCode", *row.storedCode);
    if (row.storedModifiers)
      desktop.setStoredInteger("hotKeyModifiers", *row.storedModifiers);
    const Shortcut loaded = loadShortcut();
    EXPECT_EQ(loaded.keyCode, row.keyCode);
    EXPECT_EQ(loaded.modifiers, row.modifiers);
  }
}

TEST(ShortcutSettings, SaveStoresTwoIntegersThatLoadGivesBack) {
  // The pairs go to the edges: key code 0, the default 13 with 0x1000, the largest 32-bit key
  // code, and the mask 0x11B00, which has the bit 0x10000 beside the four modifiers 0x1B00. A mask
  // of 0 is left out because it would load as 0x1000.
  const Shortcut shortcuts[] = {{0, 0x1100}, {13, 0x1000}, {96, 0x300}, {0xFFFFFFFF, 0x11B00}};
  for (const Shortcut& s : shortcuts) {
    sim::Desktop desktop;
    testing::internal::CaptureStderr();
    saveShortcut(s.keyCode, s.modifiers);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // The widening to int64_t keeps 0xFFFFFFFF positive; stored as -1 it would read back as
    // absent.
    EXPECT_EQ(desktop.storedInteger("hotKeyCode"), int64_t(s.keyCode));
    EXPECT_EQ(desktop.storedInteger("hotKeyModifiers"), int64_t(s.modifiers));
    const Shortcut loaded = loadShortcut();
    EXPECT_EQ(loaded.keyCode, s.keyCode);
    EXPECT_EQ(loaded.modifiers, s.modifiers);
  }
}

// A save the desktop refuses is told on standard error, and leaves no half of the new shortcut.
TEST(ShortcutSettings, ARefusedSaveIsReportedAndKeepsTheOldShortcut) {
  // Each of the two writes is refused in turn. If the second were refused and the first kept, key
  // code 40 would stand beside the old mask 0x1000, a shortcut that was not chosen.
  const char* const refusedKeys[] = {"hotKeyCode", "hotKeyModifiers"};
  for (const char* refused : refusedKeys) {
    SCOPED_TRACE(refused);
    sim::Desktop desktop;
    desktop.setStoredInteger("hotKeyCode", 13);
    desktop.setStoredInteger("hotKeyModifiers", 0x1000);
    desktop.refuseStoring(refused, "the settings folder is read-only");
    testing::internal::CaptureStderr();
    saveShortcut(40, 0x1200);
    // The message names the new shortcut, not the kept one: 0x1200 is Control (0x1000) with Shift
    // (0x200), and key code 40 shows as K.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Pendulumware: the shortcut Ctrl+Shift+K could not be saved (the settings folder is "
              "read-only); it is lost when the program ends.\n");
    EXPECT_EQ(desktop.storedInteger("hotKeyCode"), 13);
    EXPECT_EQ(desktop.storedInteger("hotKeyModifiers"), 0x1000);
  }
}

TEST(ShortcutSettings, ModifierMaskTakesOnlyTheFourModifiers) {
  using namespace platform;
  // The flags of an event and the stored mask use different bits, so each modifier is translated:
  // Command gives 0x100, Shift 0x200, Option 0x800 and Control 0x1000, which together make 0x1B00.
  const std::pair<EventFlags, uint32_t> rows[] = {
      {0, 0},
      {kEventFlagCapsLock, 0},
      {kEventFlagControl | kEventFlagCommand, 0x1100},
      {kEventFlagShift, 0x200},
      {kEventFlagOption, 0x800},
      {kEventFlagShift | kEventFlagControl | kEventFlagOption | kEventFlagCommand, 0x1B00},
      // Caps lock, the numeric pad, help (0x400000), function and the device's own low bits.
      {kEventFlagCapsLock | kEventFlagNumericPad | 0x400000 | kEventFlagFunction | 0xFF |
           kEventFlagCommand,
       0x100},
  };
  for (const auto& [flags, mask] : rows)
    EXPECT_EQ(modifierMask(flags), mask) << "flags " << std::hex << flags;
}

}  // namespace
