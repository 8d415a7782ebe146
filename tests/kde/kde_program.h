#pragma once
// The real program on a private KDE session: started as a user's session starts it, with its
// menu entry installed, a tray host on the bus and the test windows around it. The test watches
// and drives the desktop through its own granted window system and KWin's fake input, and waits
// for the program through its Sync call (platform/kde/program_sync.h): after each activation and
// before each shortcut press, so the program has seen what the test has.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

#include <QProcess>
#include <QString>

#include "platform/kde/window_system.h"
#include "tests/kde/event_wait.h"
#include "tests/kde/fake_keyboard.h"
#include "tests/kde/kde_session.h"
#include "tests/kde/shortcut_signals.h"
#include "tests/support/tray_host.h"

namespace kde_test {

class KdeProgram : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the program and waits until it has launched: its tray item is registered and its
  // launch has run to the end. With `waitForTray` false, only until it is on the bus.
  void startProgram(bool waitForTray = true);
  // Whether the program started last has registered its tray item.
  bool hasTrayItem() const;
  // Waits until the program has handled everything KWin and the bus told it before the call.
  bool syncProgram();
  // Presses the keys of a shortcut the program holds and waits until it has handled the press.
  bool pressShortcut(std::initializer_list<uint32_t> keys);
  // Activates the application's window and waits until it is active and the program has seen
  // that.
  bool activate(TestWindows* application);
  // Forgets the activations KWin reported so far; then waits until KWin says that the
  // application is active: the activation reported for its process, as the program hears it,
  // with its window in front. A test window's own focus report is no sign here: Qt reports no
  // change for a window that lost the focus and got it back before it looked, which a loaded
  // machine makes likely.
  void forgetActivations() { lastActivated_ = 0; }
  bool becomesActive(TestWindows* application);
  // Starts a test application with one window and waits until it has the focus and is listed.
  TestWindows* startApplication(const QString& title);
  // Opens another window of the application; its number once it is listed and has the focus.
  platform::WindowNumber openWindow(TestWindows* application, const QString& title);
  // Activates exactly that window (another than the active one) and waits until KWin reports it
  // active and the program has seen that.
  bool activateWindow(platform::WindowNumber window);
  // Waits until KWin reports the window active, since lastActivatedWindow_ was last cleared.
  // These waits take KWin's word, not the client's: a Qt client that loses the focus and gets it
  // back before it has read the loss (a busy machine) reports no change of focus at all.
  bool waitUntilKwinActivated(platform::WindowNumber window);
  // Whether the window is listed and not minimised.
  bool onScreen(platform::WindowNumber window);
  // Writes the program's settings file, for the program started next.
  void storeSettings(const QByteArray& text);
  // The program's windows (alerts, the preferences window).
  size_t programWindowCount();
  // Opens the preferences window through the tray menu and waits until it has the focus.
  bool openPreferences();
  // Waits until the file under the session's folder exists (or not) and holds `text`.
  bool waitForFile(const QString& path, bool exists, const QString& text = {});

  // Whether the program's installed menu entry grants it the window list.
  bool grantProgram_ = true;
  KdeSession session_;
  std::unique_ptr<kde::WindowSystem> windows_;
  test_support::TrayHost tray_;
  FakeKeyboard keyboard_;
  ShortcutSignals shortcutSignals_;
  QProcess program_;
  QString programBusName_;
  platform::ProcessId lastActivated_ = 0;
  platform::WindowNumber lastActivatedWindow_ = platform::kNoWindow;
};

}  // namespace kde_test
