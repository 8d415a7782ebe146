// Reading the stored shortcut with its defaults, storing it, and the modifier mask of a key
// event's flags.
#include <gtest/gtest.h>

#include "platform/sim/desktop.h"
#include "shortcut/shortcut_settings.h"

namespace {

struct LoadRow {
  const char* what;
  std::optional<Value> storedCode;
  std::optional<Value> storedModifiers;
  uint32_t keyCode;
  uint32_t modifiers;
};

Value I(int64_t v) {
  return Value::integer(v);
}

const std::vector<LoadRow>& loadRows() {
  static const std::vector<LoadRow> rows = {
      {"nothing stored", std::nullopt, std::nullopt, 13, 0x1000},
      {"only the mask", std::nullopt, I(0x100), 13, 0x100},
      {"only the key code", I(49), std::nullopt, 49, 0x1000},
      {"both", I(49), I(0x900), 49, 0x900},
      {"a stored key code 0 is the A key", I(0), I(0x100), 0, 0x100},
      {"a stored mask 0 reads as the default", I(0), I(0), 0, 0x1000},
      {"unknown mask bits are kept", I(7), I(0x11000), 7, 0x11000},
      {"negative values read as absent", I(-1), I(-0x1000), 13, 0x1000},
      {"values beyond 32 bits read as absent", I(int64_t(1) << 32), I((int64_t(1) << 32) | 0x100),
       13, 0x1000},
      {"the largest 32-bit values are kept", I(0xFFFFFFFF), I(0xFFFFFFFF), 0xFFFFFFFF, 0xFFFFFFFF},
      {"a whole real is an integer", Value::real(49.0), Value::real(256.0), 49, 0x100},
      {"texts and booleans read as absent", Value::text("49"), Value::boolean(true), 13, 0x1000},
  };
  return rows;
}

TEST(ShortcutSettings, LoadAppliesEachDefaultOnItsOwn) {
  for (const LoadRow& row : loadRows()) {
    SCOPED_TRACE(row.what);
    sim::Desktop desktop;
    if (row.storedCode)
      desktop.setStoredValue("hotKeyCode", *row.storedCode);
    if (row.storedModifiers)
      desktop.setStoredValue("hotKeyModifiers", *row.storedModifiers);
    const Shortcut loaded = loadShortcut();
    EXPECT_EQ(loaded.keyCode, row.keyCode);
    EXPECT_EQ(loaded.modifiers, row.modifiers);
  }
}

TEST(ShortcutSettings, SaveStoresTwoIntegersThatLoadGivesBack) {
  const Shortcut shortcuts[] = {{0, 0x1100}, {13, 0x1000}, {96, 0x300}, {0xFFFFFFFF, 0x11B00}};
  for (const Shortcut& s : shortcuts) {
    sim::Desktop desktop;
    saveShortcut(s.keyCode, s.modifiers);
    EXPECT_EQ(desktop.storedValue("hotKeyCode")->asInteger(), int64_t(s.keyCode));
    EXPECT_EQ(desktop.storedValue("hotKeyModifiers")->asInteger(), int64_t(s.modifiers));
    const Shortcut loaded = loadShortcut();
    EXPECT_EQ(loaded.keyCode, s.keyCode);
    EXPECT_EQ(loaded.modifiers, s.modifiers);
  }
}

TEST(ShortcutSettings, ModifierMaskTakesOnlyTheFourModifiers) {
  const std::pair<NSEventModifierFlags, uint32_t> rows[] = {
      {0, 0},
      {NSEventModifierFlagCapsLock, 0},
      {NSEventModifierFlagControl | NSEventModifierFlagCommand, 0x1100},
      {NSEventModifierFlagShift, 0x200},
      {NSEventModifierFlagOption, 0x800},
      {NSEventModifierFlagShift | NSEventModifierFlagControl | NSEventModifierFlagOption |
           NSEventModifierFlagCommand,
       0x1B00},
      {NSEventModifierFlagCapsLock | NSEventModifierFlagNumericPad | NSEventModifierFlagHelp |
           NSEventModifierFlagFunction | 0xFF | NSEventModifierFlagCommand,
       0x100},
  };
  for (const auto& [flags, mask] : rows)
    EXPECT_EQ(modifierMask(flags), mask) << "flags " << std::hex << flags;
}

}  // namespace
