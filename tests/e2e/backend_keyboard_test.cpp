// Hot keys and the layout text of the X11 desktop, pressed with xdotool on a private server.

#include <fcntl.h>
#include <unistd.h>

#include <map>

#include "platform/virtual_key_codes.h"
#include "platform/x11/desktop_state.h"
#include "tests/e2e/backend_fixture.h"
#include "tests/e2e/temp_folder.h"

namespace {

using e2e::BackendOnPrivateDesktop;
using platform::kAlt;
using platform::kCtrl;
using platform::kShift;
using platform::kSuper;

constexpr xcb_keycode_t kWKey = 25;
constexpr xcb_keycode_t kControlKeycode = 37;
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
    // Key presses go to the focused window; give the keyboard somewhere to go.
    ASSERT_NE(desktop.startXterm("typing").window, XCB_WINDOW_NONE);
  }

  // Registers the combination with a callback that counts its presses under `name`; the
  // registration's id, or 0 when it was refused.
  uint64_t registerKey(uint32_t keyCode, platform::Modifiers modifiers, const std::string& name) {
    const platform::HotKeyRegistration registration =
        x11Desktop.registerHotKey({keyCode, modifiers}, [this, name] { ++presses[name]; });
    EXPECT_TRUE(registration.accepted()) << name << ": " << registration.refusal;
    return registration.id;
  }

  bool press(const std::string& keys) { return desktop.run({"xdotool", "key", keys}) == 0; }

  bool pressesReach(const std::string& name, int count) {
    return eventually([&] { return presses[name] >= count; });
  }

  std::map<std::string, int> presses;
};

TEST_F(HotKeys, EachPressSendsOneEventWhateverTheLockKeys) {
  ASSERT_TRUE(registerKey(vk::W, kCtrl, "w"));
  ASSERT_TRUE(press("ctrl+w"));
  ASSERT_TRUE(pressesReach("w", 1));
  ASSERT_TRUE(press("Num_Lock"));
  ASSERT_TRUE(press("ctrl+w"));
  ASSERT_TRUE(pressesReach("w", 2));
  // With Caps Lock on, xdotool would add Shift to type a lower-case w: press the keys themselves.
  ASSERT_TRUE(press("Caps_Lock"));
  desktop.probe().pressKeycodes({kControlKeycode, kWKey});
  ASSERT_TRUE(pressesReach("w", 3));
  ASSERT_TRUE(press("Caps_Lock"));
  ASSERT_EQ(desktop.run({"xdotool", "key", "ctrl+w", "ctrl+w"}), 0);
  ASSERT_TRUE(pressesReach("w", 5));
  // Other modifiers held make another combination.
  ASSERT_TRUE(press("ctrl+shift+w"));
  ASSERT_TRUE(press("w"));
  ASSERT_TRUE(press("ctrl+w"));
  ASSERT_TRUE(pressesReach("w", 6));
  EXPECT_EQ(presses["w"], 6);
}

TEST_F(HotKeys, HoldingTheKeysDownSendsOneEvent) {
  ASSERT_TRUE(registerKey(vk::W, kCtrl, "w"));
  // A second press of a key that is down is what auto-repeat delivers.
  ASSERT_EQ(desktop.run({"xdotool", "keydown", "ctrl+w", "keydown", "w", "keydown", "w"}), 0);
  ASSERT_EQ(desktop.run({"xdotool", "keyup", "w", "keyup", "ctrl"}), 0);
  ASSERT_TRUE(press("ctrl+w"));
  ASSERT_TRUE(pressesReach("w", 2));
  EXPECT_EQ(presses["w"], 2);
}

TEST_F(HotKeys, ModifiersMapToTheirXCounterparts) {
  struct Row {
    platform::Modifiers modifiers;
    const char* keys;
  };
  const Row rows[] = {
      {kCtrl, "ctrl+t"},
      {kAlt, "alt+t"},
      {kSuper, "super+t"},
      {kSuper | kShift, "super+shift+t"},
      {kCtrl | kAlt | kSuper | kShift, "ctrl+alt+super+shift+t"},
  };
  for (const Row& row : rows) {
    const uint64_t id = registerKey(vk::T, row.modifiers, row.keys);
    ASSERT_TRUE(id) << row.keys;
    ASSERT_TRUE(press(row.keys));
    EXPECT_TRUE(pressesReach(row.keys, 1)) << row.keys;
    x11Desktop.unregisterHotKey(id);
  }
}

TEST_F(HotKeys, UnregisteringEndsTheEvents) {
  const uint64_t w = registerKey(vk::W, kCtrl, "w");
  ASSERT_TRUE(w);
  x11Desktop.unregisterHotKey(w);
  x11Desktop.unregisterHotKey(w);
  x11Desktop.unregisterHotKey(0);
  ASSERT_TRUE(registerKey(vk::E, kCtrl, "e"));
  ASSERT_TRUE(press("ctrl+w"));
  ASSERT_TRUE(press("ctrl+e"));
  ASSERT_TRUE(pressesReach("e", 1));
  EXPECT_EQ(presses["w"], 0);
  // All variants were released: another client can now take each of them.
  EXPECT_TRUE(desktop.probe().grabKey(kWKey, XCB_MOD_MASK_CONTROL));
  for (uint16_t locks : kLockVariants) {
    EXPECT_TRUE(desktop.probe().grabKey(kWKey, XCB_MOD_MASK_CONTROL | locks)) << locks;
  }
}

TEST_F(HotKeys, APressQueuedBeforeTheRegistrationEndsCallsNothing) {
  const uint64_t w = registerKey(vk::W, kCtrl, "w");
  ASSERT_TRUE(w);
  // The hot keys' thread hands a press on to the event loop; the registration ends before the
  // event loop gets to it.
  xcb_key_press_event_t event{};
  event.response_type = XCB_KEY_PRESS;
  event.detail = kWKey;
  event.state = XCB_MOD_MASK_CONTROL;
  event.root = event.event = desktop.probe().root();
  event.time = 1;
  ASSERT_TRUE(x11Desktop.state().pressReader.handleKeyEvent(event, true));
  x11Desktop.unregisterHotKey(w);
  pump();
  EXPECT_EQ(presses["w"], 0);
}

// A registration of Ctrl+W while another client holds it, which notes every change it hears of.
class HeldElsewhere : public HotKeys {
 protected:
  void SetUp() override {
    HotKeys::SetUp();
    if (HasFatalFailure())
      return;
    ASSERT_TRUE(desktop.probe().grabKey(kWKey, XCB_MOD_MASK_CONTROL));
    platform::HotKeyCallbacks callbacks;
    callbacks.pressed = [this] { ++presses["w"]; };
    callbacks.changed = [this](const platform::HotKeyRegistration& now) { changes.push_back(now); };
    waiting = x11Desktop.registerHotKey({vk::W, kCtrl}, std::move(callbacks));
  }

  bool programHolds(uint16_t modifiers) {
    return desktop.probe().keyGrabbedElsewhere(kWKey, XCB_MOD_MASK_CONTROL | modifiers);
  }

  platform::HotKeyRegistration waiting;
  std::vector<platform::HotKeyRegistration> changes;
};

TEST_F(HeldElsewhere, TheRegistrationWaitsHoldingNothingAndTakesTheKeyOnceFree) {
  EXPECT_NE(waiting.id, 0u);
  EXPECT_FALSE(waiting.held);
  EXPECT_EQ(waiting.problem, platform::HotKeyProblem::HeldElsewhere);
  EXPECT_EQ(waiting.refusal, x11::kHeldByAnotherProgram);
  // No lock variant stays grabbed meanwhile: the other client can take each of them.
  for (uint16_t locks : kLockVariants) {
    EXPECT_TRUE(desktop.probe().grabKey(kWKey, XCB_MOD_MASK_CONTROL | locks)) << locks;
    desktop.probe().ungrabKey(kWKey, XCB_MOD_MASK_CONTROL | locks);
  }
  EXPECT_TRUE(changes.empty());
  // Nothing tells the program that the key is free: its timer finds out.
  desktop.probe().ungrabKey(kWKey, XCB_MOD_MASK_CONTROL);
  ASSERT_TRUE(eventually([&] { return !changes.empty(); }));
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].id, waiting.id);
  EXPECT_TRUE(changes[0].held);
  EXPECT_EQ(changes[0].problem, platform::HotKeyProblem::None);
  EXPECT_TRUE(programHolds(0));
  for (uint16_t locks : kLockVariants)
    EXPECT_TRUE(programHolds(locks)) << locks;
  ASSERT_TRUE(press("ctrl+w"));
  EXPECT_TRUE(pressesReach("w", 1));
}

TEST_F(HeldElsewhere, AChangeOfTheKeyboardMappingTriesAgainAtOnce) {
  desktop.probe().ungrabKey(kWKey, XCB_MOD_MASK_CONTROL);
  // Num Lock moves onto Mod3: the key is taken with the lock variants of the new mapping, on the
  // pass of the event loop after the one that heard of the change.
  ASSERT_TRUE(desktop.probe().moveKeyToModifier(kNumLockKey, 5));
  ASSERT_TRUE(handledEventsSoFar());
  pump();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_TRUE(changes[0].held);
  EXPECT_TRUE(programHolds(XCB_MOD_MASK_3));
  EXPECT_FALSE(programHolds(XCB_MOD_MASK_2));
}

TEST_F(HeldElsewhere, UnregisteringEndsTheWait) {
  x11Desktop.unregisterHotKey(waiting.id);
  desktop.probe().ungrabKey(kWKey, XCB_MOD_MASK_CONTROL);
  // A mapping change tries every waiting registration at once; there is none.
  ASSERT_TRUE(desktop.probe().moveKeyToModifier(kNumLockKey, 5));
  ASSERT_TRUE(handledEventsSoFar());
  pump();
  EXPECT_TRUE(changes.empty());
  EXPECT_FALSE(programHolds(0));
  EXPECT_TRUE(desktop.probe().grabKey(kWKey, XCB_MOD_MASK_CONTROL));
}

TEST_F(HotKeys, TheGrabsFollowNumLockOntoAnotherModifier) {
  ASSERT_TRUE(registerKey(vk::W, kCtrl, "w"));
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
  EXPECT_TRUE(pressesReach("w", 1));
}

TEST_F(HotKeys, APressReadWithAMappingChangeIsHandledBeforeTheGrabsFollowIt) {
  // The first key of a keyboard the server had not used yet comes with a change of the mapping:
  // the switch must not wait for the program's own round trips about it.
  bool renewedBeforeThePress = true;
  const platform::HotKeyRegistration registration = x11Desktop.registerHotKey({vk::W, kCtrl}, [&] {
    renewedBeforeThePress =
        desktop.probe().keyGrabbedElsewhere(kWKey, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_3);
    ++presses["w"];
  });
  ASSERT_TRUE(registration.held);
  // Both reach the program before its event loop runs again.
  ASSERT_TRUE(desktop.probe().moveKeyToModifier(kNumLockKey, 5));
  ASSERT_TRUE(press("ctrl+w"));
  ASSERT_TRUE(pressesReach("w", 1));
  EXPECT_FALSE(renewedBeforeThePress);
  EXPECT_TRUE(eventually([&] {
    return desktop.probe().keyGrabbedElsewhere(kWKey, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_3);
  }));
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
  ASSERT_TRUE(registerKey(vk::W, kCtrl, "w"));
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
  EXPECT_TRUE(pressesReach("w", 1));
}

TEST_F(HotKeys, KeysTheKeyboardLacksAndDoubleRegistrationsAreRefusedWithTheReason) {
  for (uint32_t keyCode : {uint32_t{vk::Function}, uint32_t{0xFFFF}}) {
    const platform::HotKeyRegistration refused =
        x11Desktop.registerHotKey({keyCode, kCtrl}, [this] { ++presses["refused"]; });
    EXPECT_EQ(refused.id, 0u) << keyCode;
    EXPECT_EQ(refused.refusal, x11::kNoSuchKey) << keyCode;
  }
  ASSERT_TRUE(registerKey(vk::W, kCtrl, "w"));
  const platform::HotKeyRegistration twice = x11Desktop.registerHotKey({vk::W, kCtrl}, [] {});
  EXPECT_FALSE(twice.accepted());
  EXPECT_EQ(twice.refusal, x11::kRegisteredAlready);
  ASSERT_TRUE(press("ctrl+w"));
  ASSERT_TRUE(pressesReach("w", 1));
  EXPECT_EQ(presses["refused"], 0);
}

TEST_F(HotKeys, CombinationsWithoutCtrlAltOrSuperAreRefusedAndNothingIsGrabbed) {
  // None, and Shift alone.
  const platform::Modifiers bare[] = {{}, kShift};
  for (platform::Modifiers modifiers : bare) {
    const platform::HotKeyRegistration refused =
        x11Desktop.registerHotKey({vk::W, modifiers}, [this] { ++presses["refused"]; });
    EXPECT_EQ(refused.id, 0u);
    EXPECT_EQ(refused.refusal, x11::kNeedsCommandModifier);
    for (uint16_t mask : {uint16_t{0}, uint16_t{XCB_MOD_MASK_SHIFT}, kLockVariants[0],
                          kLockVariants[1], kLockVariants[2]}) {
      EXPECT_FALSE(desktop.probe().keyGrabbedElsewhere(kWKey, mask))
          << "Shift " << modifiers.has(kShift) << ", mask 0x" << std::hex << mask;
    }
  }
  ASSERT_TRUE(registerKey(vk::W, kCtrl, "w"));
  ASSERT_TRUE(press("w"));
  ASSERT_TRUE(press("shift+w"));
  ASSERT_TRUE(press("ctrl+w"));
  ASSERT_TRUE(pressesReach("w", 1));
  EXPECT_EQ(presses["w"], 1);
  EXPECT_EQ(presses["refused"], 0);
}

using LayoutText = BackendOnPrivateDesktop;

TEST_F(LayoutText, FollowsTheLayoutSetOnTheServer) {
  ASSERT_EQ(desktop.run({"setxkbmap", "us"}), 0);
  EXPECT_EQ(x11Desktop.keyCharacter(vk::Y), "y");
  EXPECT_EQ(x11Desktop.keyCharacter(vk::W), "w");
  EXPECT_EQ(x11Desktop.keyCharacter(vk::Digit1), "1");
  EXPECT_EQ(x11Desktop.keyCharacter(vk::Function), "");
  ASSERT_EQ(desktop.run({"setxkbmap", "de"}), 0);
  EXPECT_EQ(x11Desktop.keyCharacter(vk::Y), "z");
  EXPECT_EQ(x11Desktop.keyCharacter(vk::Z), "y");
  EXPECT_EQ(x11Desktop.keyCharacter(vk::Semicolon), "\u00F6");
  // A dead key shows the accent it puts on the next letter.
  EXPECT_EQ(x11Desktop.keyCharacter(vk::Equal), "\u00B4");
  ASSERT_EQ(desktop.run({"setxkbmap", "fr"}), 0);
  EXPECT_EQ(x11Desktop.keyCharacter(vk::A), "q");
}

TEST_F(LayoutText, FollowsTheLayoutGroupInUse) {
  ASSERT_EQ(desktop.run({"setxkbmap", "-layout", "us,de"}), 0);
  EXPECT_EQ(x11Desktop.keyCharacter(vk::Y), "y");
  ASSERT_TRUE(desktop.probe().lockKeyboardGroup(1));
  EXPECT_EQ(x11Desktop.keyCharacter(vk::Y), "z");
  ASSERT_TRUE(desktop.probe().lockKeyboardGroup(0));
  EXPECT_EQ(x11Desktop.keyCharacter(vk::Y), "y");
}

TEST_F(LayoutText, KeysThatShowNoCharacterGiveNoText) {
  // Their characters are control characters, which would show as an empty box or nothing: the
  // program names these keys itself.
  ASSERT_EQ(desktop.run({"setxkbmap", "us"}), 0);
  for (uint16_t key : {vk::Return, vk::Tab, vk::Escape, vk::Delete, vk::ForwardDelete,
                       vk::KeypadEnter, vk::Home, vk::End, vk::PageUp, vk::PageDown, vk::Help,
                       vk::F13, vk::F14, vk::F15, vk::Menu, vk::LeftArrow}) {
    EXPECT_EQ(x11Desktop.keyCharacter(key), "") << key;
  }
  EXPECT_EQ(x11Desktop.modifierNames().required, "Ctrl, Alt, or Super");
}

TEST_F(LayoutText, PcKeysWithoutACharacterAreNamedAsTheirCapsSayAndNoOtherIs) {
  const std::pair<uint32_t, std::string_view> rows[] = {
      {vk::F13, "Print"},
      {vk::F14, "Scroll Lock"},
      {vk::F15, "Pause"},
      {vk::Menu, "Menu"},
      // Named by the program's own table or by their characters.
      {vk::Home, ""},
      {vk::F1, ""},
      {vk::W, ""},
      {0xFFFFFFFF, ""},
  };
  for (const auto& [key, name] : rows)
    EXPECT_EQ(x11Desktop.keyName(key), name) << key;
}

}  // namespace
