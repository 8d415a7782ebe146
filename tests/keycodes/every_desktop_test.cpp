// Every key the recorder can take, on every desktop: each desktop's recorder takes exactly the
// key table's keys but the modifiers, and on each desktop each of those keys can be registered,
// bound or written into a configuration line whose key reads back as the same key. The desktops'
// own pure functions, no desktop needed; sway's and KWin's own tests take the keys for real.

#include <gtest/gtest.h>

#include <xkbcommon/xkbcommon.h>

#include <Qt>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/gnome/key_capture.h"
#include "platform/gnome/shell_accelerator.h"
#include "platform/keycodes/key_table.h"
#include "platform/qt/ui/widget_key_table.h"
#include "platform/wlroots/shortcut_configuration.h"
#ifdef PENDULUM_KEYCODES_TEST_SWAY
#include "platform/sway/key_names.h"
#endif
#ifdef PENDULUM_KEYCODES_TEST_X11
#include "platform/x11/ui/key_capture_filter.h"
#endif
#ifdef PENDULUM_KEYCODES_TEST_KDE
#include "platform/kde/qt_key_codes.h"
#endif

namespace {

using platform::kCtrl;

constexpr uint32_t kQtControl = Qt::ControlModifier;
constexpr uint32_t kQtShift = Qt::ShiftModifier;

// The keys a shortcut can have: the table's keys but the modifiers.
std::set<uint32_t> shortcutKeys() {
  std::set<uint32_t> codes;
  for (const keycodes::Key& key : keycodes::keys()) {
    if (!key.modifier)
      codes.insert(key.code);
  }
  return codes;
}

// The key the recorder in the program's own windows (sway, KDE, the wlroots compositors) takes
// for a key symbol's name typed with Control.
std::optional<uint32_t> recordedFromSymbolName(const std::string& name) {
  const xkb_keysym_t symbol = xkb_keysym_from_name(name.c_str(), XKB_KEYSYM_NO_FLAGS);
  const std::optional<platform::KeyEvent> press = qtkit::ui::keyEventForKeysym(symbol, kQtControl);
  return press ? std::optional<uint32_t>(press->keyCode) : std::nullopt;
}

// ---- What each recorder takes ------------------------------------------------------------------

// Every key symbol a key of a keyboard may type: Latin-1, the function and keypad keys, and the
// XF86 keys (volume, media, launchers).
std::vector<uint32_t> keySymbolsOfKeys() {
  std::vector<uint32_t> symbols;
  for (uint32_t s = 0x20; s <= 0xff; ++s)
    symbols.push_back(s);
  for (uint32_t s = 0xfe00; s <= 0xffff; ++s)
    symbols.push_back(s);
  for (uint32_t s = 0x1008ff00; s <= 0x1008ffff; ++s)
    symbols.push_back(s);
  return symbols;
}

TEST(RecordedKeys, InTheProgramsWindowsBySymbolAreTheTablesShortcutKeys) {
  std::set<uint32_t> recorded;
  for (const uint32_t symbol : keySymbolsOfKeys()) {
    for (const uint32_t modifiers : {kQtControl, kQtControl | kQtShift}) {
      if (const auto press = qtkit::ui::keyEventForKeysym(symbol, modifiers))
        recorded.insert(press->keyCode);
    }
  }
  EXPECT_EQ(recorded, shortcutKeys());
}

TEST(RecordedKeys, OnGnomeByScanCodeAreTheTablesShortcutKeys) {
  std::set<uint32_t> recorded;
  for (uint32_t scanCode = 0; scanCode < 0x400; ++scanCode) {
    if (const auto press = gnome::keyEventForScanCode(scanCode, kQtControl))
      recorded.insert(press->keyCode);
  }
  EXPECT_EQ(recorded, shortcutKeys());
}

#ifdef PENDULUM_KEYCODES_TEST_X11
TEST(RecordedKeys, OnX11ByKeyCodeAreTheTablesShortcutKeys) {
  std::set<uint32_t> recorded;
  for (uint32_t keycode = 0; keycode < 0x100; ++keycode) {
    if (const auto press = x11::ui::keyEventFor(xcb_keycode_t(keycode), XCB_MOD_MASK_CONTROL))
      recorded.insert(press->keyCode);
  }
  EXPECT_EQ(recorded, shortcutKeys());
}

// ---- Each desktop takes each of them -------------------------------------------------------

// The hot key grabs the key's X key code; the recorder reads that code as the same key.
TEST(EveryRecordedKey, OnX11IsGrabbedByAKeyCodeTheRecorderReadsAsTheSameKey) {
  for (const uint32_t code : shortcutKeys()) {
    const std::optional<uint32_t> keycode = keycodes::xkbKeycodeOf(code);
    ASSERT_TRUE(keycode && *keycode < 0x100) << "key code " << code;
    const auto press = x11::ui::keyEventFor(xcb_keycode_t(*keycode), XCB_MOD_MASK_CONTROL);
    ASSERT_TRUE(press) << "key code " << code;
    EXPECT_EQ(press->keyCode, code);
  }
}
#endif

TEST(EveryRecordedKey, OnGnomeIsAnAcceleratorWhoseKeyCodeTheRecorderReadsAsTheSameKey) {
  for (const uint32_t code : shortcutKeys()) {
    const std::optional<std::string> accelerator = gnome::shellAccelerator({code, kCtrl});
    ASSERT_TRUE(accelerator) << "key code " << code;
    const std::string prefix = "<Control>0x";
    ASSERT_EQ(accelerator->rfind(prefix, 0), 0u) << *accelerator;
    const uint32_t scanCode = std::stoul(accelerator->substr(prefix.size()), nullptr, 16);
    const auto press = gnome::keyEventForScanCode(scanCode, kQtControl);
    ASSERT_TRUE(press) << *accelerator;
    EXPECT_EQ(press->keyCode, code) << *accelerator;
  }
}

#ifdef PENDULUM_KEYCODES_TEST_SWAY
TEST(EveryRecordedKey, OnSwayIsABindsymWhoseSymbolTheRecorderReadsAsTheSameKey) {
  for (const uint32_t code : shortcutKeys()) {
    const std::optional<std::string> combination = sway::bindsymCombination({code, kCtrl});
    ASSERT_TRUE(combination) << "key code " << code;
    ASSERT_EQ(combination->rfind("Ctrl+", 0), 0u) << *combination;
    EXPECT_EQ(recordedFromSymbolName(combination->substr(5)), code) << *combination;
  }
}
#endif

// What stands between `before` and `after` in the line; nothing when the line is not so framed.
std::optional<std::string> between(const std::string& line, const std::string& before,
                                   const std::string& after) {
  if (line.size() <= before.size() + after.size() || line.rfind(before, 0) != 0 ||
      line.compare(line.size() - after.size(), after.size(), after) != 0)
    return std::nullopt;
  return line.substr(before.size(), line.size() - before.size() - after.size());
}

TEST(EveryRecordedKey, OnEachWlrootsCompositorIsALineWhoseKeyTheRecorderReadsAsTheSameKey) {
  // Each compositor's line for Control and a key, around the key's name.
  const struct {
    wlroots::Compositor compositor;
    std::string before, after;
  } syntaxes[] = {
      {wlroots::Compositor::Sway, "bindsym --no-repeat Ctrl+", " exec pendulumware --toggle"},
      {wlroots::Compositor::Hyprland, "bind = CTRL, ", ", exec, pendulumware --toggle"},
      {wlroots::Compositor::River, "riverctl map normal Control ",
       " spawn 'pendulumware --toggle'"},
      {wlroots::Compositor::Labwc, "<keybind key=\"C-",
       "\"><action name=\"Execute\" command=\"pendulumware --toggle\" /></keybind>"},
  };
  for (const auto& syntax : syntaxes) {
    for (const uint32_t code : shortcutKeys()) {
      const std::string line = wlroots::shortcutConfigurationLine({code, kCtrl}, syntax.compositor);
      const std::optional<std::string> key = between(line, syntax.before, syntax.after);
      ASSERT_TRUE(key) << "key code " << code << ": " << line;
      EXPECT_EQ(recordedFromSymbolName(*key), code) << line;
    }
  }
}

#ifdef PENDULUM_KEYCODES_TEST_KDE
bool isKeypadKey(const keycodes::Key& key) {
  return key.symbol >= XKB_KEY_KP_Space && key.symbol <= XKB_KEY_KP_Equal;
}

// KGlobalAccel takes one Qt key code a combination, and two keys with one code fire together.
// Only a keypad key shares its code, with the main key of its character: KWin reports both
// alike. That KWin reports each key's press as its code is shown on a real KWin
// (tests/kde/hot_key_e2e_test.cpp).
TEST(EveryRecordedKey, OnKdeIsAQtKeyOfItsOwnOrItsCharactersOnTheKeypad) {
  std::map<int, const keycodes::Key*> keyOfQtKey;
  for (const uint32_t code : shortcutKeys()) {
    const std::optional<int> qtKey = kde::qtKeyCombination({code, kCtrl});
    ASSERT_TRUE(qtKey) << "key code " << code;
    const keycodes::Key& key = *keycodes::keyOfCode(code);
    const auto [entry, added] = keyOfQtKey.emplace(*qtKey, &key);
    EXPECT_TRUE(added || isKeypadKey(key) != isKeypadKey(*entry->second))
        << entry->second->symbolName << " and " << key.symbolName << " share a Qt key";
  }
}
#endif

}  // namespace
