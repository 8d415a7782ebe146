#pragma once
// The KDE Plasma desktop on Wayland (KWin) behind the program's port: windows, activations and the
// hot key from kde::WindowSystem (KWin's plasma window-management protocol, KGlobalAccel), the
// interface, settings, login item and update check from the shared Qt pieces (platform/qt/), on
// Qt's Wayland platform.
//
// A process makes one KdeDesktop: the Qt application object, the compositor connection and the
// program's KGlobalAccel component belong to the process. The operations are implemented by
// concern: the event loop, windows and keys here, settings, the permission and the interface in
// kde_desktop_services.cpp.

#include <memory>

#include "platform/desktop.h"

namespace kde {

class AlertCloseWatch;
class ProgramSync;
class WindowSystem;

class KdeDesktop : public platform::Desktop {
 public:
  KdeDesktop();
  ~KdeDesktop() override;

  int run(std::function<void()> didFinishLaunching) override;
  void terminate() override;
  void becomeAccessory() override;
  void activateProgram() override;

  std::vector<platform::ListedWindow> windowList() override;
  std::vector<platform::WindowNumber> processWindows(platform::ProcessId pid) override;
  bool raiseWindow(platform::WindowNumber window) override;
  bool activateApplication(platform::ProcessId pid) override;
  void observeActivations(
      std::function<void(const platform::ActivatedApplication&)> activated) override;

  platform::HotKeyRegistration registerHotKey(platform::KeyCombination combination,
                                              std::function<void()> pressed) override;
  void unregisterHotKey(uint64_t id) override;

  std::string keyCharacter(uint32_t keyCode) override;
  std::string keyName(uint32_t keyCode) override;
  platform::ModifierNames modifierNames() override;
  platform::KeyCaptureScope startKeyCapture(
      std::function<void(const platform::KeyEvent&)> pressed) override;
  void stopKeyCapture() override;

  std::optional<int64_t> storedInteger(const std::string& key) override;
  platform::ChangeResult storeInteger(const std::string& key, int64_t value) override;

  platform::LoginItemStatus loginItemStatus() override;
  platform::ChangeResult setLoginItemEnabled(bool startAtLogin) override;

  bool isTrusted(bool mayPrompt) override;
  platform::PermissionExplanation permissionExplanation() override;

  size_t runAlert(const platform::AlertContent& alert) override;
  bool openURL(const std::string& url) override;
  std::unique_ptr<platform::StatusItem> addStatusItem(platform::TrayMenu menu) override;
  std::unique_ptr<platform::PrefsWindowView> openPrefsWindow(
      const platform::PrefsWindowModel& model, platform::PrefsWindowEvents& events) override;
  std::unique_ptr<platform::UpdateComponent> createUpdateComponent(bool startingUpdater) override;
  void serveControlRequests(platform::ControlRequests requests) override;

 private:
  // The Qt application and the window system, made at the first operation that needs them.
  WindowSystem& windows();

  std::unique_ptr<WindowSystem> windows_;
  std::unique_ptr<ProgramSync> sync_;
  std::unique_ptr<AlertCloseWatch> alertWatch_;
};

}  // namespace kde
