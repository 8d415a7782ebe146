// The update check's windows on a private desktop with a tray: however the answer goes, by its
// button, by the window manager's close or destroyed by another client, "Check for Updates..."
// answers again; and each window belongs to the program's shown window, or to none, as the
// program's other alerts do, never to a window the window manager cannot find.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "tests/ui/tray_desktop.h"

namespace {

using e2e::kDeadline;
using e2e::waitUntil;
using ui_e2e::TrayDesktop;

// The menu row of "Check for Updates...", in Down presses from the top.
constexpr int kCheckForUpdatesRow = 1;

class UpdateWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(tray.start(), "");
    ASSERT_TRUE(tray.startProgram()) << tray.program().readAllErrors();
  }

  // This build has no update source: the check answers at once, in a window titled after the
  // program.
  std::optional<xcb_window_t> checkForUpdates() {
    if (!tray.openTrayMenu() || !tray.chooseRow(kCheckForUpdatesRow))
      return std::nullopt;
    std::optional<xcb_window_t> shown;
    waitUntil(
        [&] {
          const std::vector<xcb_window_t> windows = tray.probe().windowsTitled("Pendulumware");
          if (windows.size() == 1)
            shown = windows[0];
          return shown.has_value();
        },
        kDeadline);
    return shown;
  }

  bool gone() {
    return waitUntil([&] { return tray.probe().windowsTitled("Pendulumware").empty(); }, kDeadline);
  }

  // The window `window` says it belongs to, as window managers read it; nothing when it names
  // none.
  std::optional<xcb_window_t> transientFor(xcb_window_t window) {
    xcb_connection_t* c = tray.probe().connection();
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1),
            nullptr),
        &std::free);
    if (!reply || xcb_get_property_value_length(reply.get()) != 4)
      return std::nullopt;
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
  }

  TrayDesktop tray;
};

TEST_F(UpdateWindows, HoweverTheAnswerGoesTheMenuChecksAgain) {
  struct Row {
    const char* how;
    std::vector<std::string> command;  // run with the window's id last
  };
  const Row rows[] = {
      {"destroyed by another client", {"xdotool", "windowclose"}},
      {"closed by the window manager", {"wmctrl", "-i", "-c"}},
      {"answered with Return", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.how);
    const std::optional<xcb_window_t> answer = checkForUpdates();
    ASSERT_TRUE(answer);
    if (row.command.empty()) {
      ASSERT_TRUE(tray.desktop().activate(*answer));
      ASSERT_TRUE(tray.press("Return"));
    } else {
      std::vector<std::string> command = row.command;
      command.push_back(std::to_string(*answer));
      ASSERT_EQ(tray.desktop().run(command), 0);
    }
    ASSERT_TRUE(gone());
  }
  // And once more after all of them.
  const std::optional<xcb_window_t> last = checkForUpdates();
  ASSERT_TRUE(last);
  ASSERT_TRUE(tray.desktop().activate(*last));
  ASSERT_TRUE(tray.press("Return"));
  EXPECT_TRUE(gone());
  EXPECT_TRUE(tray.program().running()) << tray.program().readAllErrors();
}

TEST_F(UpdateWindows, TheAnswerBelongsToThePreferencesWindowOrToNone) {
  const std::optional<xcb_window_t> alone = checkForUpdates();
  ASSERT_TRUE(alone);
  EXPECT_EQ(transientFor(*alone), std::nullopt) << "it names no hidden window of Qt's own";
  ASSERT_TRUE(tray.desktop().activate(*alone));
  ASSERT_TRUE(tray.press("Return"));
  ASSERT_TRUE(gone());

  ASSERT_TRUE(tray.choosePreferences());
  std::optional<xcb_window_t> preferences;
  ASSERT_TRUE(
      waitUntil([&] { return (preferences = tray.preferencesWindow()).has_value(); }, kDeadline));
  const std::optional<xcb_window_t> owned = checkForUpdates();
  ASSERT_TRUE(owned);
  EXPECT_EQ(transientFor(*owned), preferences);
}

}  // namespace
