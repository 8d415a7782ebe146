// Hot keys and the layout text of the X11 desktop, pressed with xdotool on a private server.

#include <fcntl.h>
#include <unistd.h>

#include <map>

#include "platform/carbon_events.h"
#include "platform/text_input_sources.h"
#include "platform/virtual_key_codes.h"
#include "tests/e2e/backend_fixture.h"
#include "tests/e2e/temp_folder.h"

namespace {

using e2e::BackendOnPrivateDesktop;

// Presses that reached the application's event target, by hot-key id.
std::map<uint32_t, int>& presses() {
  static std::map<uint32_t, int> counts;
  return counts;
}

OSStatus countPress(EventHandlerCallRef, EventRef event, void*) {
  EventHotKeyID id{};
  if (GetEventHotKeyID(event, &id) == noErr)
    ++presses()[id.id];
  return noErr;
}

constexpr OSType kSignature = FourCharCode("TEST");
constexpr xcb_keycode_t kWKey = 25;
constexpr xcb_keycode_t kControlKey = 37;
constexpr xcb_keycode_t kNumLockKey = 77;
// Caps Lock, Num Lock (Mod2 on the server's default map) and both.
constexpr uint16_t kLockVariants[] = {XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                      XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};

class HotKeys : public BackendOnPrivateDesktop {
 protected:
  void SetUp() override {
    BackendOnPrivateDesktop::SetUp();
    if (HasFatalFailure())
      return;
    presses().clear();
    const EventTypeSpec type{kEventClassKeyboard, kEventHotKeyPressed};
    ASSERT_EQ(
        InstallEventHandler(GetApplicationEventTarget(), countPress, 1, &type, nullptr, nullptr),
        noErr);
    // Key presses go to the focused window; give the keyboard somewhere to go.
    ASSERT_NE(desktop.startXterm("typing").window, XCB_WINDOW_NONE);
  }

  EventHotKeyRef registerKey(uint32_t keyCode, uint32_t modifiers, uint32_t id,
                             OSStatus expected = noErr) {
    EventHotKeyRef ref = nullptr;
    EXPECT_EQ(RegisterEventHotKey(keyCode, modifiers, {kSignature, id}, GetApplicationEventTarget(),
                                  0, &ref),
              expected);
    return ref;
  }

  bool press(const std::string& keys) { return desktop.run({"xdotool", "key", keys}) == 0; }

  bool pressesReach(uint32_t id, int count) {
    return eventually([&] { return presses()[id] >= count; });
  }
};

TEST_F(HotKeys, EachPressSendsOneEventWhateverTheLockKeys) {
  ASSERT_TRUE(registerKey(vk::W, controlKey, 1));
  ASSERT_TRUE(press("ctrl+w"));
  ASSERT_TRUE(pressesReach(1, 1));
  ASSERT_TRUE(press("Num_Lock"));
  ASSERT_TRUE(press("ctrl+w"));
  ASSERT_TRUE(pressesReach(1, 2));
  // With Caps Lock on, xdotool would add Shift to type a lower-case w: press the keys themselves.
  ASSERT_TRUE(press("Caps_Lock"));
  desktop.probe().pressKeycodes({kControlKey, kWKey});
  ASSERT_TRUE(pressesReach(1, 3));
  ASSERT_TRUE(press("Caps_Lock"));
  ASSERT_EQ(desktop.run({"xdotool", "key", "ctrl+w", "ctrl+w"}), 0);
  ASSERT_TRUE(pressesReach(1, 5));
  // Other modifiers held make another combination.
  ASSERT_TRUE(press("ctrl+shift+w"));
  ASSERT_TRUE(press("w"));
  ASSERT_TRUE(press("ctrl+w"));
  ASSERT_TRUE(pressesReach(1, 6));
  EXPECT_EQ(presses()[1], 6);
}

TEST_F(HotKeys, HoldingTheKeysDownSendsOneEvent) {
  ASSERT_TRUE(registerKey(vk::W, controlKey, 1));
  // A second press of a key that is down is what auto-repeat delivers.
  ASSERT_EQ(desktop.run({"xdotool", "keydown", "ctrl+w", "keydown", "w", "keydown", "w"}), 0);
  ASSERT_EQ(desktop.run({"xdotool", "keyup", "w", "keyup", "ctrl"}), 0);
  ASSERT_TRUE(press("ctrl+w"));
  ASSERT_TRUE(pressesReach(1, 2));
  EXPECT_EQ(presses()[1], 2);
}

TEST_F(HotKeys, ModifiersMapToTheirXCounterparts) {
  struct Row {
    uint32_t modifiers;
    const char* keys;
  };
  const Row rows[] = {
      {controlKey, "ctrl+t"},
      {optionKey, "alt+t"},
      {cmdKey, "super+t"},
      {cmdKey | shiftKey, "super+shift+t"},
      {controlKey | optionKey | cmdKey | shiftKey, "ctrl+alt+super+shift+t"},
  };
  uint32_t id = 10;
  for (const Row& row : rows) {
    EventHotKeyRef ref = registerKey(vk::T, row.modifiers, id);
    ASSERT_TRUE(ref) << row.keys;
    ASSERT_TRUE(press(row.keys));
    EXPECT_TRUE(pressesReach(id, 1)) << row.keys;
    EXPECT_EQ(UnregisterEventHotKey(ref), noErr);
    ++id;
  }
}

TEST_F(HotKeys, UnregisteringEndsTheEvents) {
  EventHotKeyRef w = registerKey(vk::W, controlKey, 1);
  ASSERT_TRUE(w);
  ASSERT_EQ(UnregisterEventHotKey(w), noErr);
  EXPECT_EQ(UnregisterEventHotKey(w), paramErr);
  EXPECT_EQ(UnregisterEventHotKey(nullptr), paramErr);
  ASSERT_TRUE(registerKey(vk::E, controlKey, 2));
  ASSERT_TRUE(press("ctrl+w"));
  ASSERT_TRUE(press("ctrl+e"));
  ASSERT_TRUE(pressesReach(2, 1));
  EXPECT_EQ(presses()[1], 0);
  // All variants were released: another client can now take each of them.
  EXPECT_TRUE(desktop.probe().grabKey(kWKey, XCB_MOD_MASK_CONTROL));
  for (uint16_t locks : kLockVariants) {
    EXPECT_TRUE(desktop.probe().grabKey(kWKey, XCB_MOD_MASK_CONTROL | locks)) << locks;
  }
}

TEST_F(HotKeys, ACombinationHeldElsewhereIsRefusedAndNothingStaysGrabbed) {
  ASSERT_TRUE(desktop.probe().grabKey(kWKey, XCB_MOD_MASK_CONTROL));
  EXPECT_FALSE(registerKey(vk::W, controlKey, 1, eventHotKeyExistsErr));
  desktop.probe().ungrabKey(kWKey, XCB_MOD_MASK_CONTROL);
  for (uint16_t locks : kLockVariants) {
    EXPECT_TRUE(desktop.probe().grabKey(kWKey, XCB_MOD_MASK_CONTROL | locks)) << locks;
  }
}

TEST_F(HotKeys, TheGrabsFollowNumLockOntoAnotherModifier) {
  ASSERT_TRUE(registerKey(vk::W, controlKey, 1));
  ASSERT_TRUE(desktop.probe().keyGrabbedElsewhere(kWKey, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_2));
  // Num Lock moves from Mod2 to Mod3, as `xmodmap -e "clear mod2" -e "add mod3 = Num_Lock"`
  // would move it.
  ASSERT_TRUE(desktop.probe().moveKeyToModifier(kNumLockKey, 5));
  const uint16_t locks[] = {XCB_MOD_MASK_LOCK, XCB_MOD_MASK_3, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_3};
  for (uint16_t lock : locks) {
    EXPECT_TRUE(eventually([&] {
      return desktop.probe().keyGrabbedElsewhere(kWKey, XCB_MOD_MASK_CONTROL | lock);
    })) << lock;
  }
  EXPECT_TRUE(desktop.probe().keyGrabbedElsewhere(kWKey, XCB_MOD_MASK_CONTROL));
  // Mod2 is no lock modifier any more: its variants went back.
  EXPECT_FALSE(desktop.probe().keyGrabbedElsewhere(kWKey, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_2));
  // With Num Lock on, now as Mod3, the shortcut still fires.
  ASSERT_TRUE(press("Num_Lock"));
  ASSERT_TRUE(press("ctrl+w"));
  EXPECT_TRUE(pressesReach(1, 1));
}

// Standard error goes to a file while the object lives, so a test can wait for a line on it.
class StandardErrorInFile {
 public:
  StandardErrorInFile() : saved_(dup(STDERR_FILENO)) {
    const int fd = open(path().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, STDERR_FILENO);
    close(fd);
  }
  ~StandardErrorInFile() {
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  std::string text() const { return e2e::readFile(path()); }

 private:
  std::string path() const { return folder_.file("stderr"); }
  e2e::TempFolder folder_;
  int saved_;
};

TEST_F(HotKeys, AMappingChangeMeetingAHeldVariantKeepsTheGrabsAsTheyWere) {
  ASSERT_TRUE(registerKey(vk::W, controlKey, 1));
  ASSERT_TRUE(desktop.probe().grabKey(kWKey, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_3));
  StandardErrorInFile errors;
  ASSERT_TRUE(desktop.probe().moveKeyToModifier(kNumLockKey, 5));
  ASSERT_TRUE(eventually([&] {
    return errors.text().find("keyboard mapping") != std::string::npos;
  })) << errors.text();
  // No half grab of the new variants, and the old ones are still the program's.
  EXPECT_FALSE(desktop.probe().keyGrabbedElsewhere(
      kWKey, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_LOCK | XCB_MOD_MASK_3));
  for (uint16_t locks : kLockVariants) {
    EXPECT_TRUE(desktop.probe().keyGrabbedElsewhere(kWKey, XCB_MOD_MASK_CONTROL | locks)) << locks;
  }
  ASSERT_TRUE(press("ctrl+w"));
  EXPECT_TRUE(pressesReach(1, 1));
}

TEST_F(HotKeys, KeysTheKeyboardLacksAndDoubleRegistrationsAreRefused) {
  EXPECT_FALSE(registerKey(vk::Function, controlKey, 1, eventHotKeyInvalidErr));
  EXPECT_FALSE(registerKey(0xFFFF, controlKey, 1, eventHotKeyInvalidErr));
  ASSERT_TRUE(registerKey(vk::W, controlKey, 1));
  EXPECT_FALSE(registerKey(vk::W, controlKey, 2, eventHotKeyExistsErr));
  EventHotKeyRef ref = reinterpret_cast<EventHotKeyRef>(1);
  EXPECT_EQ(RegisterEventHotKey(vk::W, cmdKey, {kSignature, 3}, nullptr, 0, &ref), paramErr);
  EXPECT_EQ(ref, nullptr);
}

TEST_F(HotKeys, CombinationsWithoutControlOptionOrCommandAreRefusedAndNothingIsGrabbed) {
  // None, Shift alone, bits with no X counterpart (a hand-edited settings file), and both.
  const uint32_t bare[] = {0, shiftKey, 0x10000, shiftKey | 0x10000};
  uint32_t id = 20;
  for (uint32_t modifiers : bare) {
    EXPECT_FALSE(registerKey(vk::W, modifiers, id++, eventHotKeyInvalidErr)) << modifiers;
    for (uint16_t mask : {uint16_t{0}, uint16_t{XCB_MOD_MASK_SHIFT}, kLockVariants[0],
                          kLockVariants[1], kLockVariants[2]}) {
      EXPECT_FALSE(desktop.probe().keyGrabbedElsewhere(kWKey, mask))
          << "modifiers 0x" << std::hex << modifiers << ", mask 0x" << mask;
    }
  }
  // Unknown bits beside Control change nothing.
  ASSERT_TRUE(registerKey(vk::W, controlKey | 0x10000, id));
  ASSERT_TRUE(press("w"));
  ASSERT_TRUE(press("ctrl+w"));
  ASSERT_TRUE(pressesReach(id, 1));
  EXPECT_EQ(presses()[id], 1);
}

std::u16string keyText(uint16_t keyCode, uint32_t modifierState = 0) {
  TISInputSourceRef source = TISCopyCurrentKeyboardInputSource();
  if (!source)
    return u"(no source)";
  auto data = std::dynamic_pointer_cast<const CFData>(
      TISGetInputSourceProperty(source, kTISPropertyUnicodeKeyLayoutData));
  if (!data)
    return u"(no layout)";
  UniChar text[4] = {};
  UniCharCount length = 0;
  uint32_t dead = 0;
  UCKeyTranslate(reinterpret_cast<const UCKeyboardLayout*>(CFDataGetBytePtr(data)), keyCode,
                 kUCKeyActionDisplay, modifierState, LMGetKbdType(), 0, &dead, 4, &length, text);
  return std::u16string(text, text + length);
}

using LayoutText = BackendOnPrivateDesktop;

TEST_F(LayoutText, FollowsTheLayoutSetOnTheServer) {
  ASSERT_EQ(desktop.run({"setxkbmap", "us"}), 0);
  EXPECT_EQ(keyText(vk::Y), u"y");
  EXPECT_EQ(keyText(vk::W), u"w");
  EXPECT_EQ(keyText(vk::Digit1, shiftKey >> 8), u"!");
  EXPECT_EQ(keyText(vk::Function), u"");
  ASSERT_EQ(desktop.run({"setxkbmap", "de"}), 0);
  EXPECT_EQ(keyText(vk::Y), u"z");
  EXPECT_EQ(keyText(vk::Z), u"y");
  EXPECT_EQ(keyText(vk::Semicolon), u"\u00F6");
  // A dead key shows the accent it puts on the next letter.
  EXPECT_EQ(keyText(vk::Equal), u"\u00B4");
  ASSERT_EQ(desktop.run({"setxkbmap", "fr"}), 0);
  EXPECT_EQ(keyText(vk::A), u"q");
}

TEST_F(LayoutText, FollowsTheLayoutGroupInUse) {
  ASSERT_EQ(desktop.run({"setxkbmap", "-layout", "us,de"}), 0);
  EXPECT_EQ(keyText(vk::Y), u"y");
  ASSERT_TRUE(desktop.probe().lockKeyboardGroup(1));
  EXPECT_EQ(keyText(vk::Y), u"z");
  ASSERT_TRUE(desktop.probe().lockKeyboardGroup(0));
  EXPECT_EQ(keyText(vk::Y), u"y");
}

}  // namespace
