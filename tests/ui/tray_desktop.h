#pragma once
// The program on a private desktop with a tray: where its tray icon, menu and preferences window
// are, and the clicks and keys a user would give them.

#include <xcb/xcb.h>

#include <optional>
#include <string>

#include "tests/e2e/private_desktop.h"
#include "tests/e2e/temp_folder.h"

namespace ui_e2e {

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
  int centreX() const { return x + width / 2; }
  int centreY() const { return y + height / 2; }
};

class TrayDesktop {
 public:
  // Starts the desktop and a tray host on it. Empty on success, else what failed.
  std::string start();
  std::string startWithoutTray();
  // Starts the tray host and waits until it owns the tray.
  std::string startTray();
  // Starts the program with its settings in a folder of its own, and waits until its tray icon
  // sits in the tray and its launch is done.
  bool startProgram();
  bool startProgramWithoutWaiting();

  e2e::PrivateDesktop& desktop() { return desktop_; }
  e2e::XProbe& probe() { return desktop_.probe(); }
  e2e::ChildProcess& program() { return program_; }
  const e2e::TempFolder& config() const { return config_; }

  // The program's tray icon, embedded in the tray host; nothing when it is not there.
  std::optional<xcb_window_t> trayIcon();
  // Opens the tray icon's menu with a right click and waits until it shows.
  bool openTrayMenu();
  // True while the tray icon's menu is shown.
  bool menuShown() { return shownMenu().has_value(); }
  // Chooses the menu row `downs` presses of Down below the top (the disabled row is skipped).
  bool chooseRow(int downs);
  bool choosePreferences() { return openTrayMenu() && chooseRow(2); }

  // The preferences window, once exactly one is shown.
  std::optional<xcb_window_t> preferencesWindow();
  int preferencesWindowCount();
  // Clicks at a point of the window's content area (Qt's top-left coordinates).
  bool clickInWindow(xcb_window_t window, int x, int y);
  // Presses `keys` once the program has caught up with what it was told before.
  bool press(const std::string& keys);

  // Where `window` is on the screen, from the server's own answer (the frame is not counted).
  std::optional<Rect> absoluteGeometry(xcb_window_t window);
  bool viewable(xcb_window_t window);
  // The names of the actions the window manager allows on `window`, space-separated.
  std::string allowedActions(xcb_window_t window);
  // Whether `window` is one of the program's alerts, by its window role (WM_WINDOW_ROLE).
  bool isAlert(xcb_window_t window);
  // Whether the program has a process of its own running (or ended and not yet taken).
  bool programHasChildProcesses();

  std::string settingsText();
  std::string autostartEntryPath() const;

 private:
  std::optional<xcb_window_t> trayOwner();
  std::optional<xcb_window_t> shownMenu();

  e2e::PrivateDesktop desktop_;
  e2e::ChildProcess trayer_;
  e2e::ChildProcess program_;
  e2e::TempFolder config_;
  bool clickOnLeftHalf_ = false;
};

}  // namespace ui_e2e
