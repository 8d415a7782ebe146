// The permission question, alerts and addresses (the Shell's extensions app among them), the
// control channel, and what the interface needs made first.

#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <cstdio>
#include <utility>

#include "platform/gnome/extension_absence.h"
#include "platform/gnome/extension_permission.h"
#include "platform/gnome/gnome_desktop.h"
#include "platform/gnome/window_system.h"
#include "platform/qt/ui/alert_box.h"
#include "platform/qt/ui/interface_widgets.h"
#include "platform/qt/url_handler.h"

namespace gnome {

namespace {

bool extensionsAppInstalled() {
  return !QStandardPaths::findExecutable(QString::fromLatin1(kExtensionsAppProgram)).isEmpty();
}

}  // namespace

// GNOME asks nothing of its own: the Shell runs the extension or it does not.
bool GnomeDesktop::mayControlWindows() {
  extensionServed_ = extensionGrantsPermission(shell().extensionState());
  return extensionServed_;
}

// From what the desktop knows, without asking the Shell: until the launch has asked, a request
// goes through and finds out for itself.
std::optional<std::string> GnomeDesktop::switchingUnavailable() {
  const std::optional<ExtensionState>& state = shell().lastExtensionState();
  return state ? gnome::switchingUnavailable(*state) : std::nullopt;
}

void GnomeDesktop::extensionChanged(const WindowSystem::ExtensionChange& change) {
  const bool served = change.state.answering();
  const bool wasServed = std::exchange(extensionServed_, served);
  if (served) {
    closeNotice();
    return;
  }
  if (!wasServed || change.untilUnlocked || notice_)
    return;
  std::fprintf(stderr, "%s\n", extensionGoneLine(change.state).c_str());
  std::fflush(stderr);
  showNotice(extensionGoneNotice(change.state));
}

// Not modal, and answered by closing: nothing waits on it.
void GnomeDesktop::showNotice(const platform::AlertContent& notice) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
    return;
  notice_ = std::make_unique<qtkit::ui::AlertBox>(qtkit::ui::makeAlertBox(notice));
  QMessageBox& box = *notice_->box;
  QObject::connect(&box, &QDialog::finished, &box, [this] { closeNotice(); });
  box.show();
}

void GnomeDesktop::closeNotice() {
  if (!notice_)
    return;
  // Deleted once back on the event loop: this may run from the box's own signal.
  QMessageBox* box = notice_->box.release();
  notice_.reset();
  box->hide();
  box->deleteLater();
}

platform::WindowAccessHelp GnomeDesktop::windowAccessHelp() {
  return gnome::windowAccessHelp(shell().extensionState(), extensionsAppInstalled());
}

// The Extensions app for the permission alert's address, the desktop's handler for web and mail
// addresses.
bool GnomeDesktop::openURL(const std::string& url) {
  shell();
  if (url == kExtensionsAppAddress)
    return QProcess::startDetached(QString::fromLatin1(kExtensionsAppProgram), {});
  return qtkit::openWithDesktopHandler(url);
}

void GnomeDesktop::prepareInterface() {
  shell();
}

}  // namespace gnome
