// Pieces of the X11 desktop that need no server: modifier masks, window layers, the keyboard
// layout's texts and the readers of window properties.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/keys.h"
#include "platform/x11/keyboard_layout.h"
#include "platform/x11/modifier_masks.h"
#include "platform/x11/property_values.h"
#include "platform/x11/window_layers.h"

namespace {

TEST(ModifierMasks, HotKeyModifiersMapToXModifiers) {
  using namespace platform;
  EXPECT_EQ(x11::xModifiersForHotKey(kCtrl), XCB_MOD_MASK_CONTROL);
  EXPECT_EQ(x11::xModifiersForHotKey(kAlt), XCB_MOD_MASK_1);
  EXPECT_EQ(x11::xModifiersForHotKey(kSuper), XCB_MOD_MASK_4);
  EXPECT_EQ(x11::xModifiersForHotKey(kShift), XCB_MOD_MASK_SHIFT);
  EXPECT_EQ(x11::xModifiersForHotKey(kSuper | kShift | kAlt | kCtrl),
            XCB_MOD_MASK_4 | XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_1 | XCB_MOD_MASK_CONTROL);
  EXPECT_EQ(x11::xModifiersForHotKey({}), 0);
}

TEST(ModifierMasks, EveryLockCombinationIsAVariant) {
  // Three lock bits can each be on or off, which makes 2 * 2 * 2 = 8 variants. The bare
  // combination has to come first, no variant may appear twice, and taking the lock bits away from
  // a variant has to leave Control alone.
  const uint16_t locks = XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2 | XCB_MOD_MASK_5;
  std::vector<uint16_t> variants = x11::lockVariants(XCB_MOD_MASK_CONTROL, locks);
  ASSERT_EQ(variants.size(), 8u);
  EXPECT_EQ(variants.front(), XCB_MOD_MASK_CONTROL);
  std::set<uint16_t> distinct(variants.begin(), variants.end());
  EXPECT_EQ(distinct.size(), 8u);
  for (uint16_t v : variants)
    EXPECT_EQ(v & ~locks, XCB_MOD_MASK_CONTROL);
  // Without lock bits only the combination itself is left; 4 is the value of XCB_MOD_MASK_CONTROL.
  EXPECT_EQ(x11::lockVariants(XCB_MOD_MASK_CONTROL, 0), std::vector<uint16_t>{4});
  // A lock bit the combination itself uses is no variant of it.
  EXPECT_EQ(x11::lockVariants(XCB_MOD_MASK_2, XCB_MOD_MASK_2).size(), 1u);
}

TEST(WindowLayers, TypeAndStateGiveTheLayer) {
  // A real server hands out atom numbers at run time; layerOf() only compares them, so made-up
  // distinct ones do. The numbers 30 and 31 are in no field of the table and stand for types that
  // layerOf() does not know.
  x11::Atoms a{};
  a.netWmWindowTypeDesktop = 10;
  a.netWmWindowTypeDock = 11;
  a.netWmWindowTypeUtility = 12;
  a.netWmWindowTypeNotification = 13;
  a.netWmStateAbove = 20;
  const xcb_atom_t normal = 30, dialog = 31;
  struct Row {
    std::vector<xcb_atom_t> types, states;
    int64_t layer;
  };
  // The above state lifts an ordinary window to the floating layer but leaves a dock where it is.
  // A known type counts even behind an unknown one: {dialog, 11} is a dock.
  const Row rows[] = {
      {{}, {}, x11::kNormalLayer},           {{dialog}, {}, x11::kNormalLayer},
      {{normal}, {20}, x11::kFloatingLayer}, {{12}, {}, x11::kFloatingLayer},
      {{11}, {}, x11::kDockLayer},           {{11}, {20}, x11::kDockLayer},
      {{13}, {}, x11::kNotificationLayer},   {{dialog, 11}, {}, x11::kDockLayer},
      {{10}, {}, x11::kDesktopLayer},
  };
  for (const Row& row : rows) {
    x11::WindowFacts w;
    w.types = row.types;
    w.states = row.states;
    EXPECT_EQ(x11::layerOf(w, a), row.layer);
    EXPECT_EQ(x11::isDesktopElement(w, a), row.layer == x11::kDesktopLayer);
  }
}

TEST(KeyboardLayout, AKeymapThatDoesNotCompileHasNoTextForAnyKey) {
  // The last text opens two braces and closes one, so it breaks off in the middle of a keymap. The
  // second call adds a key code of 0, below the lowest code X uses, which is 8; it too has to end
  // in an empty text.
  for (const char* keymap : {"not a keymap", "", "xkb_keymap { xkb_keycodes { <AB01> = 52; };"}) {
    EXPECT_EQ(x11::keyCapText({keymap, 0}, 38), "") << keymap;
    EXPECT_EQ(x11::keyCapText({keymap, 7}, 0), "") << keymap;
  }
}

// The last field counts bytes, not items: one 32-bit cardinal has size 4.
x11::PropertyValue property(uint32_t type, uint8_t format, const std::string& bytes) {
  return {type, format, bytes.data(), bytes.size()};
}

// Copies the items as they lie in memory, four bytes each in the host's byte order, so two
// cardinals give 8 bytes. The string carries its length, so zero bytes inside it are kept.
std::string cardinals(std::initializer_list<uint32_t> items) {
  return std::string(reinterpret_cast<const char*>(std::data(items)), items.size() * 4);
}

TEST(WindowProperties, AProcessIdIsOneCardinalNamingAPossibleProcess) {
  struct Row {
    const char* row;
    x11::PropertyValue value;
    std::optional<pid_t> pid;
  };
  // 0x7FFFFFFF is the largest value of a signed 32-bit pid_t. One more, 0x80000000, would turn
  // negative, and 0xFFFFFFFF would become -1. Calls such as kill() give 0 and -1 a meaning of
  // their own, so neither may pass for a process.
  const std::string one = cardinals({1234}), zero = cardinals({0}), all = cardinals({0xFFFFFFFF}),
                    high = cardinals({0x80000000}), largest = cardinals({0x7FFFFFFF}),
                    two = cardinals({1234, 5678});
  // The rows with 16-bit items and with another type reuse the bytes of the valid first row, so
  // only the format or the type can be the ground for refusing them.
  const Row rows[] = {
      {"one cardinal", property(XCB_ATOM_CARDINAL, 32, one), 1234},
      {"the largest process id", property(XCB_ATOM_CARDINAL, 32, largest), 0x7FFFFFFF},
      {"zero", property(XCB_ATOM_CARDINAL, 32, zero), std::nullopt},
      {"all bits set", property(XCB_ATOM_CARDINAL, 32, all), std::nullopt},
      {"beyond the largest process id", property(XCB_ATOM_CARDINAL, 32, high), std::nullopt},
      {"two cardinals", property(XCB_ATOM_CARDINAL, 32, two), std::nullopt},
      {"empty", property(XCB_ATOM_CARDINAL, 32, ""), std::nullopt},
      {"a part of one", property(XCB_ATOM_CARDINAL, 32, one.substr(0, 3)), std::nullopt},
      {"16-bit items", property(XCB_ATOM_CARDINAL, 16, one), std::nullopt},
      {"a text", property(XCB_ATOM_STRING, 8, "1234"), std::nullopt},
      {"another type", property(XCB_ATOM_WINDOW, 32, one), std::nullopt},
      {"no property", x11::PropertyValue{}, std::nullopt},
  };
  for (const Row& row : rows)
    EXPECT_EQ(x11::processIdValue(row.value), row.pid) << row.row;
}

TEST(WindowProperties, AClassNameIsTheSecondTextOfAString) {
  using namespace std::string_literals;
  struct Row {
    std::string bytes;
    std::optional<std::string> name;
  };
  // The s suffix keeps the zero bytes inside the literals; a plain literal would end at the first
  // one. The terminator of the second text may be missing, and the first text may be empty, but an
  // empty second text is no name even if a third follows. STRING is Latin-1, so the byte 0xE9 has
  // to come out as the UTF-8 form of U+00E9.
  const Row rows[] = {
      {"xterm\0XTerm\0"s, "XTerm"},  {"xterm\0XTerm"s, "XTerm"},
      {"a\0B\0trailing\0"s, "B"},    {"caf\xe9\0Caf\xe9\0"s, "Caf\u00e9"},
      {"\0Class\0"s, "Class"},       {"instance only"s, std::nullopt},
      {"instance\0"s, std::nullopt}, {"instance\0\0Class"s, std::nullopt},
      {""s, std::nullopt},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(x11::classNameValue(property(XCB_ATOM_STRING, 8, row.bytes)), row.name)
        << testing::PrintToString(row.bytes);
  }
  // The same bytes that gave a name above are refused once the format is not 8 or the type is not
  // STRING.
  EXPECT_FALSE(x11::classNameValue(property(XCB_ATOM_STRING, 16, "xterm\0XTerm\0"s)));
  EXPECT_FALSE(x11::classNameValue(property(XCB_ATOM_CARDINAL, 8, "xterm\0XTerm\0"s)));
  EXPECT_FALSE(x11::classNameValue(x11::PropertyValue{}));
}

}  // namespace
