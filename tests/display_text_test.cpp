// The display text of a shortcut on the keyboard layouts of the desktop.
#include <gtest/gtest.h>

#include "platform/sim/desktop.h"
#include "platform/virtual_key_codes.h"
#include "shortcut/prefs_display_text.h"

namespace {

using platform::kCommandKey;
using platform::kControlKey;
using platform::kOptionKey;
using platform::kShiftKey;

// Compares the text from Prefs::humanReadable with what a given layout should show. That function
// takes no desktop argument, so each test keeps a sim::Desktop alive and changes its layout,
// modifier names or key names before calling. The expected text is the modifiers in a fixed order,
// then the key, joined by plus signs. A key with neither a name nor a character appears as "Key"
// and its decimal code.
enum class Source { Us, German, French, None };

struct Row {
  Source source;
  uint32_t keyCode;
  uint32_t modifiers;
  const char* text;
};

// The row using this mask pins the order of the names: Ctrl, Opt, Cmd, Shift, however the bits are
// combined here.
constexpr uint32_t kAll = kControlKey | kOptionKey | kCommandKey | kShiftKey;

// Key codes stand for positions named after the US layout, so vk::Z on the German layout reads Y
// and vk::W on the French one reads Z. Characters are shown in upper case, which turns the German
// sharp s on vk::Minus into SS. Mask bits other than the four modifiers add nothing to the text,
// as the row with 0x10000 and 0x1 shows. Without a layout, Tab keeps its name while Grave falls
// back to Key50.
const Row kRows[] = {
    {Source::Us, vk::W, kControlKey, "Ctrl+W"},
    {Source::Us, vk::Space, kCommandKey, "Cmd+Space"},
    {Source::Us, vk::Return, kAll, "Ctrl+Opt+Cmd+Shift+Return"},
    {Source::Us, vk::F5, kCommandKey | kShiftKey, "Cmd+Shift+F5"},
    {Source::Us, vk::Tab, 0, "Tab"},
    {Source::Us, vk::A, kOptionKey, "Opt+A"},
    {Source::Us, vk::Escape, 0, "Esc"},
    {Source::Us, vk::F12, kControlKey, "Ctrl+F12"},
    {Source::Us, vk::UpArrow, kOptionKey, "Opt+Up"},
    {Source::Us, vk::Digit1, kControlKey, "Ctrl+1"},
    {Source::Us, vk::Slash, kCommandKey, "Cmd+/"},
    {Source::Us, vk::W, kControlKey | 0x10000 | 0x1, "Ctrl+W"},
    // Keys whose character says nothing are named.
    {Source::Us, vk::Home, kControlKey, "Ctrl+Home"},
    {Source::Us, vk::End, kControlKey, "Ctrl+End"},
    {Source::Us, vk::PageUp, kControlKey, "Ctrl+Page Up"},
    {Source::Us, vk::PageDown, kControlKey, "Ctrl+Page Down"},
    {Source::Us, vk::ForwardDelete, kControlKey, "Ctrl+Forward Delete"},
    {Source::Us, vk::KeypadEnter, kControlKey, "Ctrl+Enter"},
    {Source::Us, vk::Help, kControlKey, "Ctrl+Help"},
    // F13 shows a control character no name covers; it is used as it is.
    {Source::Us, vk::F13, kControlKey, "Ctrl+\x10"},
    // The Command key itself shows nothing.
    {Source::Us, vk::Command, kControlKey, "Ctrl+Key55"},
    {Source::German, vk::Z, kControlKey, "Ctrl+Y"},
    {Source::German, vk::Y, kCommandKey, "Cmd+Z"},
    {Source::German, vk::Semicolon, kOptionKey, "Opt+\u00d6"},
    {Source::German, vk::Minus, kControlKey, "Ctrl+SS"},
    {Source::German, vk::Equal, kControlKey, "Ctrl+\u00b4"},
    {Source::German, vk::Space, kCommandKey, "Cmd+Space"},
    {Source::French, vk::W, kControlKey, "Ctrl+Z"},
    {Source::French, vk::A, kCommandKey, "Cmd+Q"},
    {Source::French, vk::Digit2, kControlKey, "Ctrl+\u00c9"},
    {Source::None, vk::Grave, kControlKey, "Ctrl+Key50"},
    {Source::None, vk::Tab, kCommandKey, "Cmd+Tab"},
    {Source::Us, 65535, kControlKey, "Ctrl+Key65535"},
    {Source::Us, 65536, kControlKey, "Ctrl+Key65536"},
    // 65536 + 13 would be W if the code were cut to 16 bits.
    {Source::Us, 65549, 0, "Key65549"},
    {Source::Us, 0xFFFFFFFF, kCommandKey, "Cmd+Key4294967295"},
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
    // One desktop serves all rows, so each row sets its layout anew and does not depend on the row
    // before it.
    use(desktop, row.source);
    // A mismatch does not stop the loop, so one run reports every wrong row. The key code is
    // printed before std::hex takes effect and stays decimal like the table's fallback texts.
    EXPECT_EQ(Prefs::humanReadable(row.keyCode, row.modifiers), row.text)
        << "key " << row.keyCode << " mask 0x" << std::hex << row.modifiers;
  }
}

TEST(DisplayText, FollowsALayoutSwitchAtTheNextCall) {
  sim::Desktop desktop;
  // Taken before the switch, so a layout remembered from this call would make the second call give
  // Ctrl+Z again.
  const std::string before = Prefs::humanReadable(vk::Z, kControlKey);
  desktop.selectLayout(sim::Layout::German);
  EXPECT_EQ(before, "Ctrl+Z");
  EXPECT_EQ(Prefs::humanReadable(vk::Z, kControlKey), "Ctrl+Y");
}

TEST(DisplayText, NamesTheModifiersAsTheDesktopDoes) {
  sim::Desktop desktop;
  desktop.setModifierNames({"Ctrl", "Alt", "Super", "Shift", "Ctrl, Alt, or Super"});
  // Only the names change, not their order: where the default names give Ctrl+Opt+Cmd+Shift, these
  // give Ctrl+Alt+Super+Shift.
  EXPECT_EQ(Prefs::humanReadable(vk::Return, kAll), "Ctrl+Alt+Super+Shift+Return");
  EXPECT_EQ(Prefs::humanReadable(vk::K, kCommandKey), "Super+K");
}

TEST(DisplayText, ADesktopsKeyNameNamesKeysTheProgramsOwnNamesDoNotCover) {
  sim::Desktop desktop;
  desktop.nameKey(vk::F13, "Print");
  desktop.nameKey(vk::Home, "Pos1");
  // The desktop's name wins over the bare control character that F13 shows in the table above, but
  // not over the program's own name: Home stays Home although the desktop calls it Pos1.
  EXPECT_EQ(Prefs::humanReadable(vk::F13, kControlKey), "Ctrl+Print");
  EXPECT_EQ(Prefs::humanReadable(vk::Home, kControlKey), "Ctrl+Home");
}

}  // namespace
