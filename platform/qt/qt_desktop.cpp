#include "platform/qt/qt_desktop.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "platform/qt/login_item.h"
#include "platform/qt/settings_store.h"
#include "platform/qt/ui/alert_box.h"
#include "platform/qt/ui/interface_widgets.h"
#include "platform/qt/update/updater_controller.h"
#include "platform/qt/url_handler.h"
#include "platform/virtual_key_codes.h"

namespace qtkit {

// Names just these four keys; an empty string means there is no special name here.
std::string QtDesktop::keyName(uint32_t keyCode) {
  switch (keyCode) {
    case vk::F13:
      return "Print";
    case vk::F14:
      return "Scroll Lock";
    case vk::F15:
      return "Pause";
    case vk::Menu:
      return "Menu";
    default:
      return "";
  }
}

platform::ModifierNames QtDesktop::modifierNames() {
  return {"Ctrl", "Alt", "Super", "Shift", "Ctrl, Alt, or Super"};
}

void QtDesktop::terminate() {
  QCoreApplication::exit(0);
}

int QtDesktop::runEventLoop(std::function<void()> didFinishLaunching) {
  // Shared by the whole process: a later call runs the loop again without announcing the launch
  // twice.
  static bool launched = false;
  if (!launched && didFinishLaunching) {
    launched = true;
    // Queued so that it runs inside the loop: terminate() called from it would have no effect
    // before exec() has started.
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(didFinishLaunching),
                              Qt::QueuedConnection);
  }
  return QCoreApplication::exec();
}

std::optional<int64_t> QtDesktop::storedInteger(const std::string& key) {
  // The qualifier is needed: the bare name would find this method and recurse without end.
  return qtkit::storedInteger(key);
}

platform::ChangeResult QtDesktop::storeInteger(const std::string& key, int64_t value) {
  return qtkit::storeInteger(key, value);
}

bool QtDesktop::startsAtLogin() {
  return qtkit::startsAtLogin();
}

platform::ChangeResult QtDesktop::setStartsAtLogin(bool startAtLogin) {
  return qtkit::setStartsAtLogin(startAtLogin);
}

void QtDesktop::showAlert(const platform::AlertContent& alert,
                          std::function<void(size_t)> answered) {
  prepareInterface();
  ui::showAlertBox(alert, std::move(answered));
}

bool QtDesktop::openURL(const std::string& url) {
  prepareInterface();
  return openWithDesktopHandler(url);
}

std::unique_ptr<platform::TrayIcon> QtDesktop::showTrayIcon(platform::TrayMenu menu) {
  prepareInterface();
  return ui::makeTrayIcon(std::move(menu));
}

std::unique_ptr<platform::PrefsWindowView> QtDesktop::openPrefsWindow(
    const platform::PrefsWindowModel& model, platform::PrefsWindowEvents& events) {
  prepareInterface();
  return ui::makePrefsDialog(model, events);
}

std::unique_ptr<platform::UpdateComponent> QtDesktop::createUpdateComponent(bool startingUpdater) {
  prepareInterface();
  return std::make_unique<UpdaterController>(startingUpdater);
}

}  // namespace qtkit
