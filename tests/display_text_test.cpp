// The display text of a shortcut on the keyboard layouts of the desktop.
#include <gtest/gtest.h>

#include "platform/sim/desktop.h"
#include "platform/virtual_key_codes.h"
#include "shortcut/prefs_display_text.h"

namespace {

using platform::kAlt;
using platform::kCtrl;
using platform::kShift;
using platform::kSuper;

// Compares the text from Prefs::humanReadable with what a given layout should show. That function
// takes no desktop argument, so each test keeps a sim::Desktop alive and changes its layout,
// modifier names or key names before calling. The expected text is the modifiers in a fixed order,
// then the key, joined by plus signs. A key with neither a name nor a character appears as "Key"
// and its decimal code.
enum class Source { Us, German, French, None };

struct Row {
  Source source;
  uint32_t keyCode;
  platform::Modifiers modifiers;
  const char* text;
};

constexpr platform::Modifiers kAll = kCtrl | kAlt | kSuper | kShift;

const Row kRows[] = {
    {Source::Us, vk::W, kCtrl, "Ctrl+W"},
    {Source::Us, vk::Space, kSuper, "Cmd+Space"},
    {Source::Us, vk::Return, kAll, "Ctrl+Opt+Cmd+Shift+Return"},
    {Source::Us, vk::F5, kSuper | kShift, "Cmd+Shift+F5"},
    {Source::Us, vk::Tab, {}, "Tab"},
    {Source::Us, vk::A, kAlt, "Opt+A"},
    {Source::Us, vk::Escape, {}, "Esc"},
    {Source::Us, vk::F12, kCtrl, "Ctrl+F12"},
    {Source::Us, vk::UpArrow, kAlt, "Opt+Up"},
    {Source::Us, vk::Digit1, kCtrl, "Ctrl+1"},
    {Source::Us, vk::Slash, kSuper, "Cmd+/"},
    // Keys whose character says nothing are named.
    {Source::Us, vk::Home, kCtrl, "Ctrl+Home"},
    {Source::Us, vk::End, kCtrl, "Ctrl+End"},
    {Source::Us, vk::PageUp, kCtrl, "Ctrl+Page Up"},
    {Source::Us, vk::PageDown, kCtrl, "Ctrl+Page Down"},
    {Source::Us, vk::ForwardDelete, kCtrl, "Ctrl+Forward Delete"},
    {Source::Us, vk::KeypadEnter, kCtrl, "Ctrl+Enter"},
    {Source::Us, vk::Help, kCtrl, "Ctrl+Help"},
    // F13 shows a control character no name covers; it is used as it is.
    {Source::Us, vk::F13, kCtrl, "Ctrl+\x10"},
    // The Command key itself shows nothing.
    {Source::Us, vk::Command, kCtrl, "Ctrl+Key55"},
    {Source::German, vk::Z, kCtrl, "Ctrl+Y"},
    {Source::German, vk::Y, kSuper, "Cmd+Z"},
    {Source::German, vk::Semicolon, kAlt, "Opt+\u00d6"},
    {Source::German, vk::Minus, kCtrl, "Ctrl+SS"},
    {Source::German, vk::Equal, kCtrl, "Ctrl+\u00b4"},
    {Source::German, vk::Space, kSuper, "Cmd+Space"},
    {Source::French, vk::W, kCtrl, "Ctrl+Z"},
    {Source::French, vk::A, kSuper, "Cmd+Q"},
    {Source::French, vk::Digit2, kCtrl, "Ctrl+\u00c9"},
    {Source::None, vk::Grave, kCtrl, "Ctrl+Key50"},
    {Source::None, vk::Tab, kSuper, "Cmd+Tab"},
    {Source::Us, 65535, kCtrl, "Ctrl+Key65535"},
    {Source::Us, 65536, kCtrl, "Ctrl+Key65536"},
    // 65536 + 13 would be W if the code were cut to 16 bits.
    {Source::Us, 65549, {}, "Key65549"},
    {Source::Us, 0xFFFFFFFF, kSuper, "Cmd+Key4294967295"},
};

void use(sim::Desktop& desktop, Source source) {
  switch (source) {
    case Source::Us:
      return desktop.selectLayout(sim::Layout::UsEnglish);
    case Source::German:
      return desktop.selectLayout(sim::Layout::German);
    case Source::French:
      return desktop.selectLayout(sim::Layout::French);
    case Source::None:
      return desktop.removeKeyboardLayout();
  }
}

TEST(DisplayText, EachShortcutOnEachLayout) {
  sim::Desktop desktop;
  for (const Row& row : kRows) {
    use(desktop, row.source);
    EXPECT_EQ(Prefs::humanReadable(row.keyCode, row.modifiers), row.text) << "key " << row.keyCode;
  }
}

TEST(DisplayText, FollowsALayoutSwitchAtTheNextCall) {
  sim::Desktop desktop;
  const std::string before = Prefs::humanReadable(vk::Z, kCtrl);
  desktop.selectLayout(sim::Layout::German);
  EXPECT_EQ(before, "Ctrl+Z");
  EXPECT_EQ(Prefs::humanReadable(vk::Z, kCtrl), "Ctrl+Y");
}

TEST(DisplayText, NamesTheModifiersAsTheDesktopDoes) {
  sim::Desktop desktop;
  desktop.setModifierNames({"Ctrl", "Alt", "Super", "Shift", "Ctrl, Alt, or Super"});
  EXPECT_EQ(Prefs::humanReadable(vk::Return, kAll), "Ctrl+Alt+Super+Shift+Return");
  EXPECT_EQ(Prefs::humanReadable(vk::K, kSuper), "Super+K");
}

TEST(DisplayText, ADesktopsKeyNameNamesKeysTheProgramsOwnNamesDoNotCover) {
  sim::Desktop desktop;
  desktop.nameKey(vk::F13, "Print");
  desktop.nameKey(vk::Home, "Pos1");
  EXPECT_EQ(Prefs::humanReadable(vk::F13, kCtrl), "Ctrl+Print");
  EXPECT_EQ(Prefs::humanReadable(vk::Home, kCtrl), "Ctrl+Home");
}

}  // namespace
