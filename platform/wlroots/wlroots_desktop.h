#pragma once
// The desktop of the wlroots compositors that speak the foreign-toplevel protocol (labwc,
// wayfire, Hyprland, river, phoc, and sway through the protocol alone): Qt's event loop and
// widgets on Qt's Wayland platform, the windows and activations of wlroots::WindowSystem, and
// platform/qt for the settings, the login item and the interface.
//
// What the protocol lacks is made up as window_system.h says (stand-in process identities,
// windows ordered by activation). No client may take keys on these compositors: the hot key is
// the compositor's configuration's, which runs `pendulumware --toggle`; hotKeyBinding() gives
// the line in the compositor's syntax, and registerHotKey() refuses every combination.
//
// The event loop and the program are in wlroots_desktop.cpp, the windows and activations in
// wlroots_desktop_windows.cpp, the hot key and the keyboard in wlroots_desktop_keys.cpp, the rest
// in wlroots_desktop_services.cpp.

#include <memory>
#include <optional>
#include <utility>

#include "platform/qt/program_identity.h"
#include "platform/qt/qt_desktop.h"
#include "platform/wlroots/shortcut_configuration.h"

namespace wlroots {

class WindowSystem;
class KeyboardMap;

class WlrootsDesktop : public qtkit::QtDesktop {
 public:
  WlrootsDesktop();
  ~WlrootsDesktop() override;

  int run(std::function<void()> didFinishLaunching) override;
  void runInBackground() override;
  void activateProgram() override;

  std::vector<platform::ListedWindow> windowList() override;
  std::vector<platform::WindowNumber> processWindows(platform::ProcessId pid) override;
  bool raiseWindow(platform::WindowNumber window) override;
  bool activateApplication(platform::ProcessId pid) override;
  bool activateWindow(platform::WindowNumber window) override;
  void observeActivations(std::function<void(const platform::Activation&)> activated) override;

  // Refused, always: the compositor's configuration binds the hot key.
  platform::HotKeyRegistration registerHotKey(platform::KeyCombination combination,
                                              platform::HotKeyCallbacks callbacks) override;
  void unregisterHotKey(uint64_t id) override;
  // The compositor's configuration, with the line in the syntax of the compositor the session's
  // variables name (empty for one whose syntax the program does not write).
  platform::HotKeyBinding hotKeyBinding(platform::KeyCombination combination) override;

  std::string keyCharacter(uint32_t keyCode) override;
  // Presses in the program's own windows only: the compositor shows the program no others.
  platform::KeyCaptureScope startKeyCapture(
      std::function<void(const platform::KeyEvent&)> pressed) override;
  void stopKeyCapture() override;

  // True while the compositor offers the foreign-toplevel manager, which the program needs to
  // see and activate other applications' windows; nothing to ask the user.
  bool mayControlWindows() override;
  platform::WindowAccessHelp windowAccessHelp() override;

  // The program's name on the session bus is what keeps a second copy from running here.
  void serveControlRequests(platform::ControlRequests requests) override;

 private:
  void prepareInterface() override;
  // Connects at the first need, once; null when there is no compositor or it offers no
  // foreign-toplevel manager (said once on standard error).
  WindowSystem* windows();
  // The compositor, as the session's variables and the compositor's protocols tell, at each call.
  Compositor compositor();
  void reportActivation(const platform::Activation& activation);

  // The app_id of the program's own windows: Qt gives them the desktop file's name.
  static constexpr const char* kOwnAppId = qtkit::kProgramFileName;

  std::unique_ptr<WindowSystem> windows_;
  bool triedConnecting_ = false;
  std::unique_ptr<KeyboardMap> defaultKeyboard_;  // while there is no window system
  std::function<void(const platform::Activation&)> activated_;
  // The application and window of the latest report.
  std::optional<std::pair<platform::ProcessId, platform::WindowNumber>> lastReported_;
};

}  // namespace wlroots
