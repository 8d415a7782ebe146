#pragma once
// The sway desktop behind the program's port: Qt's event loop and widgets on Qt's Wayland
// platform, sway's IPC for the windows, activations and the hot key (sway::WindowSystem), and
// the pieces every Qt desktop shares (platform/qt/) for the settings, the login item and the
// interface.
//
// The operations are implemented by concern: the event loop here, windows and activations in
// sway_desktop_windows.cpp, keys in sway_desktop_keys.cpp, the rest in sway_desktop_services.cpp.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/qt/qt_desktop.h"

namespace sway {

class WindowSystem;

class SwayDesktop : public qtkit::QtDesktop {
 public:
  SwayDesktop();
  ~SwayDesktop() override;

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
  void prepareNextSwitch(const std::optional<platform::SwitchTarget>& next) override;

  std::string keyCharacter(uint32_t keyCode) override;
  platform::KeyCaptureScope startKeyCapture(
      std::function<void(const platform::KeyEvent&)> pressed) override;
  void stopKeyCapture() override;

  bool mayControlWindows() override;
  platform::WindowAccessHelp windowAccessHelp() override;

  void serveControlRequests(platform::ControlRequests requests) override;

 private:
  void prepareInterface() override;
  // The application object and the connection to sway, made at the first need.
  WindowSystem& windows();
  // Unbinds every hot key still registered.
  void releaseHotKeys();

  std::unique_ptr<WindowSystem> windows_;
  std::vector<uint64_t> hotKeys_;  // the registrations not yet unregistered
  // The recorder's callback while a capture runs: presses of a hot key sway takes before any
  // window sees them are the recording's too.
  std::function<void(const platform::KeyEvent&)> capturing_;
};

}  // namespace sway
