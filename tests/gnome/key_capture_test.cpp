// The recorder's presses on GNOME, from the key's scan code (the Shell's key code) and Qt's
// modifiers: the same key codes the hot key then takes.
#include <gtest/gtest.h>

#include <Qt>

#include "platform/gnome/key_capture.h"
#include "platform/virtual_key_codes.h"

namespace {

struct Row {
  const char* name;
  uint32_t scanCode;
  uint32_t qtModifiers;
  std::optional<platform::KeyEvent> press;
};

void PrintTo(const Row& row, std::ostream* out) {
  *out << row.name;
}

class GnomeKeyCapture : public ::testing::TestWithParam<Row> {};

TEST_P(GnomeKeyCapture, RecordsTheKeyByItsPosition) {
  const std::optional<platform::KeyEvent> press =
      gnome::keyEventForScanCode(GetParam().scanCode, GetParam().qtModifiers);
  ASSERT_EQ(press.has_value(), GetParam().press.has_value());
  if (press) {
    EXPECT_EQ(press->keyCode, GetParam().press->keyCode);
    EXPECT_EQ(press->modifiers, GetParam().press->modifiers);
  }
}

using platform::KeyEvent;
// Qt's modifiers as the bits the capture reads.
constexpr uint32_t bits(Qt::KeyboardModifiers modifiers) {
  return static_cast<uint32_t>(modifiers.toInt());
}
constexpr uint32_t kControl = bits(Qt::ControlModifier);

INSTANTIATE_TEST_SUITE_P(
    Rows, GnomeKeyCapture,
    ::testing::Values(
        // The kernel's W is 17; the Shell's key codes are 8 more.
        Row{"ControlW", 25, kControl, KeyEvent{vk::W, platform::kCtrl}},
        Row{"EveryModifier", 25,
            bits(Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier),
            KeyEvent{vk::W,
                     platform::kCtrl | platform::kAlt | platform::kSuper | platform::kShift}},
        // Qt's keypad flag is no modifier of the recorder's.
        Row{"KeypadFlagIgnored", 87, bits(Qt::KeypadModifier | Qt::ControlModifier),
            KeyEvent{vk::Keypad1, platform::kCtrl}},
        Row{"Print", 107, kControl, KeyEvent{vk::F13, platform::kCtrl}},
        Row{"PlainKey", 38, 0, KeyEvent{vk::A, {}}},
        // A modifier pressed alone is no press the recorder records.
        Row{"LeftControlAlone", 37, kControl, std::nullopt},
        Row{"SuperAlone", 133, bits(Qt::MetaModifier), std::nullopt},
        Row{"UnknownScanCode", 0, kControl, std::nullopt},
        Row{"BeyondTheTable", 0x10000, kControl, std::nullopt}),
    [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

}  // namespace
