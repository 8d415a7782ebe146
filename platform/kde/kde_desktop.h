#pragma once
// The KDE Plasma desktop on Wayland (KWin) behind the program's port: windows, activations and the
// hot key from kde::WindowSystem (KWin's plasma window-management protocol, KGlobalAccel), the
// interface, settings, login item and update check from the shared Qt pieces (platform/qt/), on
// Qt's Wayland platform.
//
// A process makes one KdeDesktop: the Qt application object, the compositor connection and the
// program's KGlobalAccel component belong to the process. The operations are implemented by
// concern: the event loop and the program in kde_desktop.cpp, windows and activations in
// kde_desktop_windows.cpp, the hot key and the recorder's keys in kde_desktop_keys.cpp, the
// permission and the control channel in kde_desktop_services.cpp; the settings, the login item
// and the interface are qtkit::QtDesktop's.

#include <memory>

#include "platform/qt/qt_desktop.h"

namespace kde {

class AlertCloseWatch;
class EarlyCloseDelay;
class ProgramSync;
class ShortcutsInhibitor;
class WindowSystem;

class KdeDesktop : public qtkit::QtDesktop {
 public:
  KdeDesktop();
  ~KdeDesktop() override;

  int run(std::function<void()> didFinishLaunching) override;
  void runInBackground() override;
  void activateProgram() override;

  std::vector<platform::ListedWindow> windowList() override;
  std::vector<platform::WindowNumber> processWindows(platform::ProcessId pid) override;
  bool raiseWindow(platform::WindowNumber window) override;
  bool activateApplication(platform::ProcessId pid) override;
  bool activateWindow(platform::WindowNumber window) override;
  void observeActivations(std::function<void(const platform::Activation&)> activated) override;

  platform::HotKeyRegistration registerHotKey(platform::KeyCombination combination,
                                              platform::HotKeyCallbacks callbacks) override;
  void unregisterHotKey(uint64_t id) override;

  std::string keyCharacter(uint32_t keyCode) override;
  platform::KeyCaptureScope startKeyCapture(
      std::function<void(const platform::KeyEvent&)> pressed) override;
  void stopKeyCapture() override;

  bool mayControlWindows() override;
  platform::WindowAccessHelp windowAccessHelp() override;

  void serveControlRequests(platform::ControlRequests requests) override;

 private:
  void prepareInterface() override;
  // The Qt application and the window system, made at the first operation that needs them.
  WindowSystem& windows();
  // Whether KWin lets the program see and activate windows; when not, shows (once at a time) the
  // alert that says what is missing. For a switch asked for by the shortcut or the command line.
  bool whenWindowsAreControlled();

  std::unique_ptr<WindowSystem> windows_;
  std::unique_ptr<ShortcutsInhibitor> shortcutsInhibitor_;
  bool explainingMissingAccess_ = false;
  std::unique_ptr<ProgramSync> sync_;
  std::unique_ptr<AlertCloseWatch> alertWatch_;
  std::unique_ptr<EarlyCloseDelay> earlyCloseDelay_;
};

}  // namespace kde
