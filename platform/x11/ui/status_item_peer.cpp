// The status item as a tray icon with its menu.

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QMetaObject>
#include <QPointer>
#include <QSystemTrayIcon>

#include "platform/image.h"
#include "platform/status_bar.h"
#include "platform/x11/backend.h"
#include "platform/x11/program_identity.h"
#include "platform/x11/ui/program_exit.h"
#include "platform/x11/ui/symbol_icons.h"
#include "platform/x11/ui/tray_menu.h"

namespace x11::ui {

namespace {

QString trayName(const NSImage* image) {
  if (image && image->accessibilityDescription())
    return QString::fromStdString(*image->accessibilityDescription());
  return QString::fromLatin1(x11::kProgramDisplayName);
}

class QtStatusItemPeer : public NSStatusItemPeer {
 public:
  explicit QtStatusItemPeer(NSStatusItem& item)
      : item_(item), tray_(new QSystemTrayIcon(QCoreApplication::instance())), menu_(new QMenu()) {
    tray_->setObjectName(QStringLiteral("pendulumware-status-item"));
    menu_->setObjectName(QStringLiteral("pendulumware-status-menu"));
    tray_->setContextMenu(menu_);
    // A left click opens the menu too: it is all the icon offers.
    QObject::connect(
        tray_, &QSystemTrayIcon::activated, menu_,
        [menu = menu_.data()](QSystemTrayIcon::ActivationReason reason) {
          if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            menu->popup(QCursor::pos());
        });
    statusItemChanged();
  }

  // The application object may have taken the icon and the menu with it already.
  ~QtStatusItemPeer() override {
    if (programIsExiting())
      return;
    delete tray_.data();
    // The menu may be the one whose row is being chosen.
    if (menu_)
      menu_->deleteLater();
  }

  void statusItemChanged() override {
    if (!tray_ || !menu_)
      return;
    const NSImage* image = item_.button() ? item_.button()->image().get() : nullptr;
    const QIcon icon = iconForImage(image);
    tray_->setIcon(icon);
    // Shown once it has something to show. With no tray on the desktop yet it waits, and appears
    // when one starts.
    tray_->setVisible(!icon.isNull());
    const QString name = trayName(image);
    tray_->setToolTip(name);
    menu_->setAccessibleName(name);
    if (const auto& menu = item_.menu())
      fillMenu(*menu_, *menu,
               [this, weak = std::weak_ptr<NSMenu>(menu)](size_t index) { choose(weak, index); });
    else
      menu_->clear();
  }

 private:
  // Run from the event loop once the menu has closed: the row's action may open a window or a
  // modal dialog, or end the program.
  void choose(const std::weak_ptr<NSMenu>& weak, size_t index) {
    QMetaObject::invokeMethod(
        tray_,
        [weak, index] {
          if (auto menu = weak.lock())
            menu->performActionForItemAtIndex(index);
        },
        Qt::QueuedConnection);
  }

  NSStatusItem& item_;
  QPointer<QSystemTrayIcon> tray_;
  QPointer<QMenu> menu_;
};

}  // namespace

}  // namespace x11::ui

std::unique_ptr<NSStatusItemPeer> NSStatusItemPeerCreate(NSStatusItem& item) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
    x11::ensureDesktopBackend();
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
    return nullptr;
  x11::ui::watchForProgramExit();
  return std::make_unique<x11::ui::QtStatusItemPeer>(item);
}

bool NSStatusBarProvidesButtons() {
  return true;
}
