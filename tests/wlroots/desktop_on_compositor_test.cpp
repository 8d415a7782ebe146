// The wlroots desktop with the program's own window tracking, on a headless compositor (sway
// through the foreign-toplevel protocol alone, and phoc): the switch to the previous window that
// `pendulumware --toggle` makes, called as the program calls it, and what the desktop tells the
// program about the hot key and the keyboard. Each case runs as a process of its own, with its own
// compositor and the Qt application the desktop makes.

#include "platform/wlroots/wlroots_desktop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QSocketNotifier>
#include <cstdlib>

#include "platform/virtual_key_codes.h"
#include "prefs/prefs_window_controller.h"
#include "tests/support/alert_answer.h"
#include "tests/support/event_loop_wait.h"
#include "tests/test_support.h"
#include "tests/wlroots/headless_compositor.h"
#include "tests/wlroots/toplevel_probe.h"
#include "tracking/window_tracker.h"

namespace platform {
// The desktop under test is the program's desktop.
Desktop& desktop() {
  static auto* const chosen = new wlroots::WlrootsDesktop();
  return *chosen;
}
}  // namespace platform

namespace {

using wlroots_test::Compositor;

class WlrootsDesktopOnCompositor : public testing::TestWithParam<Compositor> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(compositor.started()) << compositor.failure();
    for (const auto& [name, value] : compositor.clientEnvironment())
      setenv(name.c_str(), value.c_str(), 1);
    // Qt's Wayland platform would end the process as the compositor goes at the end of the
    // case; the desktop's own connection is the one under test.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    platform::desktop().runInBackground();
    ASSERT_TRUE(platform::desktop().mayControlWindows()) << "the compositor offers the protocol";
  }

  // Opens a window and waits until the tracker has it as the current window.
  void openTrackedWindow(const std::string& appId) {
    ASSERT_TRUE(compositor.openWindow(appId));
    ASSERT_TRUE(test_support::waitUntil([&] { return currentName() == appId; }))
        << appId << " not tracked";
  }

  static std::string currentName() {
    const auto& current = WindowTrackerProbe::current(WindowTracker::shared());
    return current ? current->appName : "";
  }

  wlroots_test::HeadlessCompositor compositor{GetParam()};
};

TEST_P(WlrootsDesktopOnCompositor, TheToggleGoesBackAndForthBetweenTheLatestTwoApplications) {
  WindowTracker::shared().start();
  openTrackedWindow("A");
  openTrackedWindow("B");
  wlroots_test::ToplevelProbe probe(compositor.display());
  ASSERT_TRUE(probe.connected()) << probe.failure();

  WindowTracker::shared().toggleToPrevious();
  EXPECT_TRUE(probe.waitUntilActivated("A"));
  ASSERT_TRUE(test_support::waitUntil([] { return currentName() == "A"; }));

  WindowTracker::shared().toggleToPrevious();
  EXPECT_TRUE(probe.waitUntilActivated("B"));
  ASSERT_TRUE(test_support::waitUntil([] { return currentName() == "B"; }));
  const auto& previous = WindowTrackerProbe::previous(WindowTracker::shared());
  ASSERT_TRUE(previous);
  EXPECT_EQ(previous->appName, "A");
}

TEST_P(WlrootsDesktopOnCompositor, TheHotKeyIsTheCompositorsWithTheLineInItsSyntax) {
  platform::Desktop& desktop = platform::desktop();
  const platform::HotKeyRegistration registration =
      desktop.registerHotKey({vk::W, platform::kCtrl}, [] {});
  EXPECT_FALSE(registration.accepted());
  EXPECT_THAT(registration.refusal, testing::HasSubstr("configuration"));

  // The session's variables name the compositor, at each call; phoc names itself by its
  // protocol, before any desktop list, and binds no commands of its own.
  const bool phoc = GetParam() == Compositor::Phoc;
  unsetenv("SWAYSOCK");
  setenv("XDG_CURRENT_DESKTOP", "river", 1);
  platform::HotKeyBinding binding = desktop.hotKeyBinding({vk::W, platform::kCtrl});
  EXPECT_TRUE(binding.byDesktopConfiguration);
  EXPECT_EQ(binding.configurationLine,
            phoc ? "" : "riverctl map normal Control w spawn 'pendulumware --toggle'");
  EXPECT_EQ(binding.nothingBindsKeys.empty(), !phoc) << "phoc says what is true there";
  setenv("XDG_CURRENT_DESKTOP", "Phosh:GNOME", 1);
  binding = desktop.hotKeyBinding({vk::W, platform::kCtrl});
  EXPECT_TRUE(binding.byDesktopConfiguration);
  EXPECT_EQ(binding.configurationLine, "") << "phoc binds no commands of its own";
  EXPECT_THAT(binding.nothingBindsKeys, testing::HasSubstr("pendulumware --toggle"));
}

// The texts of the labels the program's windows show now.
std::vector<std::string> labelTexts() {
  std::vector<std::string> texts;
  for (QWidget* widget : QApplication::allWidgets()) {
    if (auto* label = qobject_cast<QLabel*>(widget); label && label->isVisible())
      texts.push_back(label->text().toStdString());
  }
  return texts;
}

TEST_P(WlrootsDesktopOnCompositor, ThePreferencesShowTheLineForTheCompositorsConfiguration) {
  // Hyprland's own variable names it before anything the compositor offers.
  unsetenv("SWAYSOCK");
  setenv("HYPRLAND_INSTANCE_SIGNATURE", "test", 1);
  PrefsWindowController::show();
  EXPECT_TRUE(test_support::waitUntil([] { return !labelTexts().empty(); }));
  EXPECT_THAT(labelTexts(), testing::Contains("Put this line in your compositor's configuration:\n"
                                              "bind = CTRL, w, exec, pendulumware --toggle"));
  for (QWidget* widget : QApplication::allWidgets()) {
    auto* label = qobject_cast<QLabel*>(widget);
    if (label && label->text().contains("pendulumware --toggle")) {
      EXPECT_TRUE(label->textInteractionFlags() & Qt::TextSelectableByMouse) << "it is copied";
    }
  }
}

TEST_P(WlrootsDesktopOnCompositor, KeysShowTheDefaultLayoutWhenTheSeatHasNoKeyboard) {
  unsetenv("XKB_DEFAULT_LAYOUT");
  platform::Desktop& desktop = platform::desktop();
  EXPECT_EQ(desktop.keyCharacter(vk::Y), "y");
  EXPECT_EQ(desktop.keyName(vk::F13), "Print");
  EXPECT_EQ(desktop.modifierNames().required, "Ctrl, Alt, or Super");
}

// With Qt's Wayland platform, so that the alert is a toplevel of the compositor's. Qt would end
// the process as the compositor goes: the compositor is left to the kernel, which stops it with
// the test's process.
class WlrootsDesktopAlerts : public testing::TestWithParam<Compositor> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(compositor.started()) << compositor.failure();
    for (const auto& [name, value] : compositor.clientEnvironment())
      setenv(name.c_str(), value.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "wayland", 1);
    platform::desktop().runInBackground();
    platform::desktop().observeActivations([this](const platform::Activation& application) {
      reported.push_back(application.localizedName.value_or(""));
    });
  }

  bool openReportedWindow(const std::string& appId) {
    return compositor.openWindow(appId) &&
           test_support::waitUntil([&] { return !reported.empty() && reported.back() == appId; });
  }

  // Held from a static, so that it stays reachable to the leak checker too.
  static wlroots_test::HeadlessCompositor& leftToTheKernel(Compositor kind) {
    static wlroots_test::HeadlessCompositor* const compositor =
        new wlroots_test::HeadlessCompositor(kind);
    return *compositor;
  }

  wlroots_test::HeadlessCompositor& compositor = leftToTheKernel(GetParam());
  std::vector<std::string> reported;
};

TEST_P(WlrootsDesktopAlerts, TheProgramsOwnAlertComesAndGoesUnreported) {
  ASSERT_TRUE(openReportedWindow("A"));
  wlroots_test::ToplevelProbe probe(compositor.display());
  ASSERT_TRUE(probe.connected()) << probe.failure();

  // While the alert is up: once the compositor has put it in front, A is activated again (as
  // the compositor does when an alert closes), then B's window opens; once B is reported, the
  // alert is answered. It is answered long after it was last drawn: Qt 6.4's Wayland platform
  // may destroy a window's frame callback twice when the window is hidden while one is due.
  enum class Stage { AlertAwaited, AAwaited, BAwaited, Answered } stage = Stage::AlertAwaited;
  QSocketNotifier compositorSays(probe.fd(), QSocketNotifier::Read);
  QObject::connect(&compositorSays, &QSocketNotifier::activated, [&] {
    probe.readEvents();
    if (stage == Stage::AlertAwaited && probe.activatedTitle() == "Pendulumware") {
      stage = Stage::AAwaited;
      EXPECT_TRUE(probe.activate("A"));
    } else if (stage == Stage::AAwaited && probe.activatedTitle() == "A") {
      stage = Stage::BAwaited;
      EXPECT_TRUE(compositor.openWindow("B"));
    }
  });
  platform::desktop().observeActivations([&](const platform::Activation& application) {
    reported.push_back(application.localizedName.value_or(""));
    if (stage != Stage::BAwaited || reported.back() != "B")
      return;
    stage = Stage::Answered;
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (auto* box = qobject_cast<QMessageBox*>(window))
        box->reject();
    }
  });
  test_support::answerOfAlert([](std::function<void(size_t)> answered) {
    platform::desktop().showAlert({"Something to say", "At some length.", {"OK"}}, answered);
  });
  compositorSays.setEnabled(false);
  EXPECT_EQ(stage, Stage::Answered);
  EXPECT_THAT(reported, testing::ElementsAre("A", "B"))
      << "neither the alert nor the return to A from it is reported";
}

INSTANTIATE_TEST_SUITE_P(On, WlrootsDesktopAlerts,
                         testing::Values(Compositor::Sway, Compositor::Phoc),
                         [](const auto& info) { return wlroots_test::nameOf(info.param); });

INSTANTIATE_TEST_SUITE_P(On, WlrootsDesktopOnCompositor,
                         testing::Values(Compositor::Sway, Compositor::Phoc),
                         [](const auto& info) { return wlroots_test::nameOf(info.param); });

}  // namespace
