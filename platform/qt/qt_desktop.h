#pragma once
// What every desktop that draws with Qt Widgets answers the same way: the stored integers, the
// login item (an XDG autostart entry), alerts, addresses, the tray, the preferences window and the
// update component, all from platform/qt/. A desktop derives from QtDesktop and brings its event
// loop, windows, activations and keys, and says in prepareInterface() what must exist before its
// interface is drawn.

#include "platform/desktop.h"

namespace qtkit {

class QtDesktop : public platform::Desktop {
 public:
  std::optional<int64_t> storedInteger(const std::string& key) override;
  platform::ChangeResult storeInteger(const std::string& key, int64_t value) override;

  platform::LoginItemStatus loginItemStatus() override;
  platform::ChangeResult setLoginItemEnabled(bool startAtLogin) override;

  size_t runAlert(const platform::AlertContent& alert) override;
  bool openURL(const std::string& url) override;
  std::unique_ptr<platform::StatusItem> addStatusItem(platform::TrayMenu menu) override;
  std::unique_ptr<platform::PrefsWindowView> openPrefsWindow(
      const platform::PrefsWindowModel& model, platform::PrefsWindowEvents& events) override;
  std::unique_ptr<platform::UpdateComponent> createUpdateComponent(bool startingUpdater) override;

 protected:
  // Called before each alert, address, tray, window or update component: makes the application
  // object and the desktop's connection to its window system, if they are not made yet.
  virtual void prepareInterface() = 0;
};

}  // namespace qtkit
