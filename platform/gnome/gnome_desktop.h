#pragma once
// The GNOME Shell desktop behind the program's port, on Wayland: windows, activations, the hot
// key and the keyboard layout through the program's Shell extension (gnome::WindowSystem), the
// interface, settings, login item and updates from platform/qt/, the recorder's keys from the
// program's own windows. The permission is GNOME's own: the Shell running the extension.
//
// Qt's application object is made at the first call that needs it and lives for the process, so
// a process makes one GnomeDesktop. The operations are implemented by concern: the event loop,
// windows and keys here, the permission, alerts and addresses in gnome_desktop_services.cpp; the
// settings, the login item and the rest of the interface are qtkit::QtDesktop's.

#include <memory>
#include <optional>
#include <string>

#include "platform/gnome/window_system.h"
#include "platform/qt/qt_desktop.h"

namespace qtkit::ui {
struct AlertBox;
}

namespace gnome {

class GnomeDesktop : public qtkit::QtDesktop {
 public:
  GnomeDesktop();
  ~GnomeDesktop() override;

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

  bool openURL(const std::string& url) override;

  void serveControlRequests(platform::ControlRequests requests) override;

  // Why no request can switch windows now, in one line; nothing while the extension serves the
  // program. Answers at once, from what the desktop has heard.
  std::optional<std::string> switchingUnavailable();

 private:
  void prepareInterface() override;
  // The Shell's end, made with Qt's application object at the first call that needs it.
  WindowSystem& shell();
  // Says once, in an alert and on standard error, that an extension that served the program has
  // gone, unless the Shell brings it back by itself; takes the alert away when it is back.
  void extensionChanged(const WindowSystem::ExtensionChange& change);
  void showNotice(const platform::AlertContent& notice);
  void closeNotice();

  std::unique_ptr<WindowSystem> shell_;
  // Whether the extension served the program when last asked or heard of.
  bool extensionServed_ = false;
  std::unique_ptr<qtkit::ui::AlertBox> notice_;
};

}  // namespace gnome
