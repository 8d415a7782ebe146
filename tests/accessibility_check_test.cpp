// The permission check at launch: the trust query, and the alert with its two ways out.
// Each test runs in a process of its own, as the program does.
#include <gtest/gtest.h>

#include "app/app_delegate.h"
#include "platform/sim/desktop.h"

// The tests call the program's entry point in their own process, so whatever it did to the
// simulated desktop can be read from that desktop once it returns.
int pendulumwareMain();

namespace {

const char* const kInformative =
    "Pendulumware needs Accessibility access to track and switch windows.\n\nGo to System "
    "Settings > Privacy & Security > Accessibility and enable Pendulumware, then relaunch.";
const char* const kSettings =
    "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility";

// The zero defaults equal the counts the test expects, so they prove something only together with
// the check that one alert was shown.
struct LaunchSeenByTheAlert {
  size_t hotKeys = 0;
  size_t updaters = 0;
  size_t statusItems = 0;
};

class AccessibilityCheck : public ::testing::Test {
 protected:
  // Launches untrusted, answering the alert with `button`; notes what existed while it showed.
  void launchUntrusted(const char* button) {
    desktop.setTrusted(false);
    if (button)
      desktop.answerNextAlert(button);
    desktop.onAlertShown([this](const sim::ShownAlert&) {
      seen.hotKeys = desktop.registeredHotKeys().size();
      seen.updaters = desktop.updaters().size();
      seen.statusItems = desktop.trayIcons().size();
    });
    ASSERT_EQ(pendulumwareMain(), 0);
  }

  sim::Desktop desktop;
  LaunchSeenByTheAlert seen;
};

TEST_F(AccessibilityCheck, WithTheAccessShowsNoAlert) {
  ASSERT_EQ(pendulumwareMain(), 0);
  EXPECT_TRUE(desktop.shownAlerts().empty());
  EXPECT_TRUE(desktop.openedURLs().empty());
}

TEST_F(AccessibilityCheck, UntrustedShowsTheAlertBeforeAnythingElse) {
  launchUntrusted("Later");
  ASSERT_EQ(desktop.shownAlerts().size(), 1u);
  const sim::ShownAlert& alert = desktop.shownAlerts()[0];
  EXPECT_EQ(alert.headline, "Accessibility Permission Required");
  EXPECT_EQ(alert.body, kInformative);
  EXPECT_EQ(alert.buttons, (std::vector<std::string>{"Open System Settings", "Later"}));
  EXPECT_EQ(seen.hotKeys, 0u);
  EXPECT_EQ(seen.updaters, 0u);
  EXPECT_EQ(seen.statusItems, 0u) << "the icon comes only after the alert";
  EXPECT_EQ(desktop.trayIcons().size(), 1u);
}

TEST_F(AccessibilityCheck, LaterOpensNothingAndTheLaunchGoesOn) {
  launchUntrusted("Later");
  // Responses count up from kFirstButton in button order, so "Later", the second button, gives
  // kFirstButton + 1.
  EXPECT_EQ(desktop.shownAlerts()[0].response, platform::kFirstButton + 1);
  EXPECT_TRUE(desktop.openedURLs().empty());
  EXPECT_EQ(desktop.updaters().size(), 1u);
  EXPECT_EQ(desktop.registeredHotKeys().size(), 1u);
}

TEST_F(AccessibilityCheck, OpenSystemSettingsOpensTheAccessibilityList) {
  launchUntrusted("Open System Settings");
  EXPECT_EQ(desktop.openedURLs(), std::vector<std::string>{kSettings});
  EXPECT_EQ(desktop.registeredHotKeys().size(), 1u);
}

TEST_F(AccessibilityCheck, TheDefaultButtonOpensTheSettings) {
  launchUntrusted(nullptr);
  EXPECT_EQ(desktop.openedURLs(), std::vector<std::string>{kSettings});
}

TEST_F(AccessibilityCheck, SettingsThatCannotOpenChangeNothing) {
  // Set before the launch, since the alert is answered and the URL tried inside
  // pendulumwareMain().
  desktop.refuseOpeningURLs(true);
  launchUntrusted("Open System Settings");
  EXPECT_TRUE(desktop.openedURLs().empty());
  EXPECT_EQ(desktop.registeredHotKeys().size(), 1u);
}

TEST_F(AccessibilityCheck, ExplainsInTheDesktopsOwnWords) {
  desktop.setPermissionExplanation(
      {"Window control needed", "Allow it in the settings.", "Show me", "Not now", ""});
  launchUntrusted("Show me");
  ASSERT_EQ(desktop.shownAlerts().size(), 1u);
  EXPECT_EQ(desktop.shownAlerts()[0].headline, "Window control needed");
  EXPECT_EQ(desktop.shownAlerts()[0].body, "Allow it in the settings.");
  EXPECT_EQ(desktop.shownAlerts()[0].buttons, (std::vector<std::string>{"Show me", "Not now"}));
  EXPECT_TRUE(desktop.openedURLs().empty()) << "a desktop without a settings page opens nothing";
}

TEST(AccessibilityAlert, NoAnswerIsRemembered) {
  sim::Desktop desktop;
  AppDelegate appDelegate;
  desktop.answerNextAlert("Later");
  appDelegate.showAccessibilityAlert();
  desktop.pump();
  appDelegate.showAccessibilityAlert();
  desktop.pump();
  ASSERT_EQ(desktop.shownAlerts().size(), 2u);
  EXPECT_EQ(desktop.openedURLs().size(), 1u);
}

}  // namespace
