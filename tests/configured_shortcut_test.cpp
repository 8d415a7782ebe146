// The program on a desktop whose own configuration binds the hot keys, as a Wayland compositor
// that lets no client take keys does: the program registers nothing, and the preferences window
// shows the line that binds the stored shortcut there instead of recording one.
#include <gtest/gtest.h>

#include "platform/virtual_key_codes.h"
#include "shortcut/shortcut_settings.h"
#include "tests/program_on_desktop.h"

namespace {

using platform::kAlt;
using platform::kCtrl;

// The simulated compositor's syntax: the combination's numbers, so a test sees which one it got.
std::string bindLine(platform::KeyCombination combination) {
  return "bind " + std::to_string(combination.keyCode) + "/" +
         std::to_string(storedModifierMask(combination.modifiers)) + " exec pendulumware --toggle";
}

class ConfiguredShortcut : public ProgramOnDesktop {
 protected:
  void SetUp() override {
    ProgramOnDesktop::SetUp();
    desktop.bindHotKeysInConfiguration(bindLine);
  }
  void storeShortcut(uint16_t keyCode, platform::Modifiers modifiers) {
    desktop.setStoredInteger("hotKeyCode", keyCode);
    desktop.setStoredInteger("hotKeyModifiers", storedModifierMask(modifiers));
  }
};

TEST_F(ConfiguredShortcut, TheProgramAsksForNoHotKeyAndReportsNoRefusal) {
  testing::internal::CaptureStderr();
  start();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(desktop.hotKeyAttempts().empty());
  EXPECT_EQ(desktop.trayIcons().size(), 1u) << "the rest of the launch is as ever";

  // The key the configuration would bind does nothing in the program itself.
  visitBetaThenAlpha();
  press(vk::W, kCtrl);
  EXPECT_EQ(desktop.frontmostApplication(), kAlpha);
}

TEST_F(ConfiguredShortcut, ThePreferencesShowTheStoredShortcutAndTheLineThatBindsIt) {
  storeShortcut(vk::K, kCtrl | kAlt);
  start();
  openPrefs();
  ASSERT_TRUE(prefsWindow());
  EXPECT_EQ(recorder().text, "Ctrl+Opt+K") << "no \"(unavailable)\": nothing was refused";
  EXPECT_FALSE(recorder().recording);
  const platform::LabelModel& explanation = prefsWindow()->model.explanation;
  EXPECT_EQ(explanation.text, "Put this line in your compositor's configuration:\n" +
                                  bindLine({vk::K, kCtrl | kAlt}));
  EXPECT_EQ(explanation.maximumLines, 2) << "the heading and the line";
  EXPECT_FALSE(explanation.wraps) << "the line is never broken";
  EXPECT_TRUE(explanation.selectable) << "the user copies it";
}

TEST_F(ConfiguredShortcut, AShortcutTheConfigurationCannotWriteIsExplainedInWords) {
  desktop.bindHotKeysInConfiguration([](platform::KeyCombination) { return std::string(); });
  start();
  openPrefs();
  EXPECT_EQ(prefsWindow()->model.explanation.text,
            "Bind \"pendulumware --toggle\" to a shortcut in your compositor's configuration.");
  EXPECT_TRUE(prefsWindow()->model.explanation.wraps);
  EXPECT_FALSE(prefsWindow()->model.explanation.selectable) << "nothing to copy";
}

TEST_F(ConfiguredShortcut, AClickInTheFieldRecordsNothing) {
  start();
  openPrefs();
  clickRecorder();
  EXPECT_FALSE(recorder().recording);
  EXPECT_EQ(recorder().text, "Ctrl+W");
  EXPECT_FALSE(desktop.keyCaptureActive());

  press(vk::K, kCtrl);
  EXPECT_FALSE(desktop.storedInteger("hotKeyCode")) << "nothing was stored";
  EXPECT_TRUE(desktop.hotKeyAttempts().empty());
  ASSERT_TRUE(prefsWindow());
  EXPECT_EQ(recorder().text, "Ctrl+W");
}

TEST_F(ConfiguredShortcut, RegistrationsAreRefusedWithTheReason) {
  const platform::HotKeyRegistration result = desktop.registerHotKey({vk::W, kCtrl}, [] {});
  EXPECT_FALSE(result.accepted());
  EXPECT_EQ(result.refusal, "the desktop's configuration binds its hot keys");
  EXPECT_TRUE(desktop.registeredHotKeys().empty());

  desktop.bindHotKeysInConfiguration({});
  EXPECT_FALSE(desktop.hotKeyBinding({vk::W, kCtrl}).byDesktopConfiguration);
  EXPECT_TRUE(desktop.registerHotKey({vk::W, kCtrl}, [] {}).accepted())
      << "an empty function gives the program its hot keys back";
}

// A desktop where nothing binds a key to a command (a compositor with no such configuration):
// the window says what is true there, and shows no shortcut, since none is bound.
TEST_F(ConfiguredShortcut, WhereNothingBindsKeysThePreferencesSaySoAndShowNoShortcut) {
  desktop.bindHotKeysInConfiguration({});
  desktop.bindNoKeys("This compositor runs no command on a key");
  start();
  EXPECT_TRUE(desktop.hotKeyAttempts().empty());
  openPrefs();
  ASSERT_TRUE(prefsWindow());
  EXPECT_EQ(prefsWindow()->model.explanation.text, "This compositor runs no command on a key.");
  EXPECT_EQ(recorder().text, "None");
  clickRecorder();
  EXPECT_FALSE(desktop.keyCaptureActive()) << "nothing to record";
}

}  // namespace
