// The text a key shows on the GNOME Shell layout named so.
#include <gtest/gtest.h>

#include "platform/gnome/key_caps.h"
#include "platform/virtual_key_codes.h"

namespace {

struct Row {
  const char* name;
  gnome::LayoutNames layout;
  uint32_t key;
  const char* text;
};

void PrintTo(const Row& row, std::ostream* out) {
  *out << row.name;
}

class GnomeKeyCaps : public ::testing::TestWithParam<Row> {};

TEST_P(GnomeKeyCaps, ShowTheKeysTextOnTheLayout) {
  gnome::KeyCaps caps;
  EXPECT_EQ(caps.text(GetParam().layout, GetParam().key), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, GnomeKeyCaps,
    ::testing::Values(
        Row{"UsW", {"us", "", ""}, vk::W, "w"}, Row{"GermanY", {"de", "", ""}, vk::Y, "z"},
        Row{"GermanMinus", {"de", "", ""}, vk::Minus, "\u00DF"},
        // A dead key shows its accent; without dead keys the key types the accent itself.
        Row{"GermanDeadAcute", {"de", "", ""}, vk::Equal, "\u00B4"},
        Row{"GermanNoDeadKeys", {"de", "nodeadkeys", ""}, vk::Equal, "\u00B4"},
        Row{"FrenchQ", {"fr", "", ""}, vk::Q, "a"},
        Row{"FrenchDigit1", {"fr", "", ""}, vk::Digit1, "&"},
        Row{"RussianW", {"ru", "", ""}, vk::W, "\u0446"},
        // Dvorak is a variant of the US layout.
        Row{"DvorakW", {"us", "dvorak", ""}, vk::W, ","},
        Row{"ReturnShowsNoText", {"us", "", ""}, vk::Return, ""},
        Row{"SpaceShowsASpace", {"us", "", ""}, vk::Space, " "},
        Row{"FunctionKey", {"us", "", ""}, vk::F1, ""},
        Row{"ModifierKey", {"us", "", ""}, vk::Shift, ""},
        Row{"NoSuchKey", {"us", "", ""}, 0x7F, ""},
        Row{"UnknownLayout", {"no-such-layout", "", ""}, vk::W, ""},
        Row{"NoLayout", {"", "", ""}, vk::W, ""}),
    [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

// One object serves the layouts in turn, as the user switches them.
TEST(GnomeKeyCapsSwitching, FollowTheLayoutOfEachCall) {
  gnome::KeyCaps caps;
  EXPECT_EQ(caps.text({"us", "", ""}, vk::Y), "y");
  EXPECT_EQ(caps.text({"de", "", ""}, vk::Y), "z");
  EXPECT_EQ(caps.text({"no-such-layout", "", ""}, vk::Y), "");
  EXPECT_EQ(caps.text({"us", "", ""}, vk::Y), "y");
}

}  // namespace
