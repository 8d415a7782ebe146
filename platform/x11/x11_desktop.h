#pragma once
// The real Linux X11 desktop behind the program's port: Qt's event loop and widgets, xcb for the
// window manager's lists and requests, xkbcommon for the keyboard, files under the XDG folders.
//
// Its state (the hot-key grabs, the activation monitor, the claim on the display) belongs to the
// process and its one X connection, so a process makes one X11Desktop. The operations are
// implemented by concern: the event loop here, windows and activations in
// x11_desktop_windows.cpp, keys in x11_desktop_keys.cpp, the permission in
// x11_desktop_services.cpp; the stored settings, the login item and the interface are
// qtkit::QtDesktop's.

#include "platform/qt/qt_desktop.h"

namespace x11 {

struct WindowFacts;

class X11Desktop : public qtkit::QtDesktop {
 public:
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
  platform::ModifierNames modifierNames() override;
  platform::KeyCaptureScope startKeyCapture(
      std::function<void(const platform::KeyEvent&)> pressed) override;
  void stopKeyCapture() override;

  bool mayControlWindows() override;
  platform::WindowAccessHelp windowAccessHelp() override;

  void serveControlRequests(platform::ControlRequests requests) override;

 private:
  void prepareInterface() override;
  // Asks the window manager to activate the window, on its workspace.
  bool activate(const WindowFacts& window);
};

}  // namespace x11
