// The permission question, alerts and addresses (the Shell's extensions app among them), the
// control channel, and what the interface needs made first.

#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include "platform/gnome/extension_permission.h"
#include "platform/gnome/gnome_desktop.h"
#include "platform/gnome/gnome_window_system.h"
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
  return extensionGrantsPermission(shell().extensionState());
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
