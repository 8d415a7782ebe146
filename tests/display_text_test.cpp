// The display text of a shortcut on the keyboard layouts of the desktop.
#include <gtest/gtest.h>

#include "platform/carbon_events.h"
#include "platform/sim/desktop.h"
#include "platform/virtual_key_codes.h"
#include "shortcut/prefs_display_text.h"

namespace {

enum class Source { Us, German, French, None, NoLayoutData };

struct Row {
  Source source;
  uint32_t keyCode;
  uint32_t modifiers;
  const char* text;
};

constexpr uint32_t kAll = controlKey | optionKey | cmdKey | shiftKey;

const Row kRows[] = {
    {Source::Us, vk::W, controlKey, "Ctrl+W"},
    {Source::Us, vk::Space, cmdKey, "Cmd+Space"},
    {Source::Us, vk::Return, kAll, "Ctrl+Opt+Cmd+Shift+Return"},
    {Source::Us, vk::F5, cmdKey | shiftKey, "Cmd+Shift+F5"},
    {Source::Us, vk::Tab, 0, "Tab"},
    {Source::Us, vk::A, optionKey, "Opt+A"},
    {Source::Us, vk::Escape, 0, "Esc"},
    {Source::Us, vk::F12, controlKey, "Ctrl+F12"},
    {Source::Us, vk::UpArrow, optionKey, "Opt+Up"},
    {Source::Us, vk::Digit1, controlKey, "Ctrl+1"},
    {Source::Us, vk::Slash, cmdKey, "Cmd+/"},
    {Source::Us, vk::W, controlKey | 0x10000 | 0x1, "Ctrl+W"},
    // Keypad Enter shows a control character; it is used as it is.
    {Source::Us, vk::KeypadEnter, controlKey, "Ctrl+\x03"},
    // The Command key itself shows nothing.
    {Source::Us, vk::Command, controlKey, "Ctrl+Key55"},
    {Source::German, vk::Z, controlKey, "Ctrl+Y"},
    {Source::German, vk::Y, cmdKey, "Cmd+Z"},
    {Source::German, vk::Semicolon, optionKey, "Opt+\u00d6"},
    {Source::German, vk::Minus, controlKey, "Ctrl+SS"},
    {Source::German, vk::Equal, controlKey, "Ctrl+\u00b4"},
    {Source::German, vk::Space, cmdKey, "Cmd+Space"},
    {Source::French, vk::W, controlKey, "Ctrl+Z"},
    {Source::French, vk::A, cmdKey, "Cmd+Q"},
    {Source::French, vk::Digit2, controlKey, "Ctrl+\u00c9"},
    {Source::None, vk::Grave, controlKey, "Ctrl+Key50"},
    {Source::NoLayoutData, vk::Grave, controlKey, "Ctrl+Key50"},
    {Source::None, vk::Tab, cmdKey, "Cmd+Tab"},
    {Source::Us, 65535, controlKey, "Ctrl+Key65535"},
    {Source::Us, 65536, controlKey, "Ctrl+Key65536"},
    // 65536 + 13 would be W if the code were cut to 16 bits.
    {Source::Us, 65549, 0, "Key65549"},
    {Source::Us, 0xFFFFFFFF, cmdKey, "Cmd+Key4294967295"},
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
      return desktop.removeInputSource();
    case Source::NoLayoutData:
      return desktop.selectInputSourceWithoutLayoutData();
  }
}

TEST(DisplayText, EachShortcutOnEachLayout) {
  sim::Desktop desktop;
  for (const Row& row : kRows) {
    use(desktop, row.source);
    EXPECT_EQ(Prefs::humanReadable(row.keyCode, row.modifiers), row.text)
        << "key " << row.keyCode << " mask 0x" << std::hex << row.modifiers;
  }
}

TEST(DisplayText, FollowsALayoutSwitchAtTheNextCall) {
  sim::Desktop desktop;
  const std::string before = Prefs::humanReadable(vk::Z, controlKey);
  desktop.selectLayout(sim::Layout::German);
  EXPECT_EQ(before, "Ctrl+Z");
  EXPECT_EQ(Prefs::humanReadable(vk::Z, controlKey), "Ctrl+Y");
}

}  // namespace
