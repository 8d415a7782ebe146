#pragma once
// What every desktop that draws with Qt Widgets answers the same way: the stored integers, the
// login item (an XDG autostart entry), alerts, addresses, the tray, the preferences window and the
// update component, all from platform/qt/, and the end of the event loop. A desktop derives from
// QtDesktop and brings its windows, activations and keys, runs the loop with runEventLoop() once
// its connections are made, and says in prepareInterface() what must exist before its interface
// is drawn.

#include "platform/desktop.h"

namespace qtkit {

class QtDesktop : public platform::Desktop {
 public:
  // The names a PC keyboard prints on the keys the program files where a Mac keyboard has F13 to
  // F15 (Print, Scroll Lock, Pause), and on Menu; empty for any other key.
  std::string keyName(uint32_t keyCode) override;
  // A PC keyboard's names, on every Qt desktop: Ctrl, Alt, Super (the key with the Windows logo)
  // and Shift.
  platform::ModifierNames modifierNames() override;

  void terminate() override;

  std::optional<int64_t> storedInteger(const std::string& key) override;
  platform::ChangeResult storeInteger(const std::string& key, int64_t value) override;

  bool startsAtLogin() override;
  platform::ChangeResult setStartsAtLogin(bool startAtLogin) override;

  void showAlert(const platform::AlertContent& alert,
                 std::function<void(size_t)> answered) override;
  bool openURL(const std::string& url) override;
  std::unique_ptr<platform::TrayIcon> showTrayIcon(platform::TrayMenu menu) override;
  std::unique_ptr<platform::PrefsWindowView> openPrefsWindow(
      const platform::PrefsWindowModel& model, platform::PrefsWindowEvents& events) override;
  std::unique_ptr<platform::UpdateComponent> createUpdateComponent(bool startingUpdater) override;

 protected:
  // Qt's event loop until the program ends; its status. The first time in the process,
  // `didFinishLaunching` runs from the loop once it has started: the program launches once,
  // however often the loop is entered.
  static int runEventLoop(std::function<void()> didFinishLaunching);

  // Called before each alert, address, tray, window or update component: makes the application
  // object and the desktop's connection to its window system, if they are not made yet.
  virtual void prepareInterface() = 0;
};

}  // namespace qtkit
