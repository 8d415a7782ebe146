#pragma once
// The real Linux X11 desktop behind the program's port: Qt's event loop and widgets, xcb for the
// window manager's lists and requests, xkbcommon for the keyboard, files under the XDG folders.
//
// Its state lives in a DesktopState (platform/x11/desktop_state.h), one for the application
// object in use: the grabs and the claim on the display are the X connection's, which is Qt's, so
// a process makes one X11Desktop. The operations are implemented by concern: the event loop here,
// windows and activations in x11_desktop_windows.cpp, keys in x11_desktop_keys.cpp, the
// permission in x11_desktop_services.cpp; the stored settings, the login item and the interface
// are qtkit::QtDesktop's.

#include <memory>

#include "platform/qt/qt_desktop.h"

namespace x11 {

class DesktopState;
struct WindowFacts;

class X11Desktop : public qtkit::QtDesktop {
 public:
  X11Desktop();
  ~X11Desktop() override;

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
  // The hot keys' thread sends the switch itself from the key event when it takes the activation
  // alone (platform/x11/prepared_switch.h); it never switches towards a target replaced before the
  // press, so there is nothing to undo.
  void prepareNextSwitch(const std::optional<platform::SwitchTarget>& next) override;

  std::string keyCharacter(uint32_t keyCode) override;
  platform::KeyCaptureScope startKeyCapture(
      std::function<void(const platform::KeyEvent&)> pressed) override;
  void stopKeyCapture() override;

  bool mayControlWindows() override;
  platform::WindowAccessHelp windowAccessHelp() override;

  void serveControlRequests(platform::ControlRequests requests) override;

  // The state on the application object in use, made with the application object when there is
  // none yet (the program ends with one line when no display answers), and made anew for a new
  // one. Its connection may be unusable (Qt on another platform, a lost display).
  DesktopState& state();

 private:
  void prepareInterface() override;
  // The state, when one was made on the application object in use; made by nothing.
  DesktopState* currentState();
  // The state with the window model following the desktop; null when it cannot.
  DesktopState* followingState();
  // Asks the window manager to activate the window, on its workspace.
  bool activate(DesktopState& state, const WindowFacts& window);

  std::unique_ptr<DesktopState> state_;
};

}  // namespace x11
