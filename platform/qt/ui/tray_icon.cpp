// The status item as a tray icon with its menu.

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPointer>
#include <QSystemTrayIcon>
#include <cstdio>
#include <memory>

#include "platform/qt/program_identity.h"
#include "platform/qt/ui/interface_widgets.h"
#include "platform/qt/ui/program_exit.h"
#include "platform/qt/ui/status_notifier_host_watch.h"
#include "platform/qt/ui/symbol_icons.h"
#include "platform/qt/ui/tray_menu.h"

namespace qtkit::ui {

namespace {

QString trayName(const platform::TrayMenu& menu) {
  if (!menu.accessibleName.empty())
    return QString::fromStdString(menu.accessibleName);
  return QString::fromLatin1(qtkit::kProgramDisplayName);
}

// On X11 Qt shows the icon as soon as a tray starts; until then the user would see nothing at all.
void sayWhenNoTrayRuns() {
  if (QSystemTrayIcon::isSystemTrayAvailable())
    return;
  std::fprintf(stderr, "%s: no system tray is running yet; the icon appears when one starts\n",
               qtkit::kProgramFileName);
}

// Elsewhere the tray is a StatusNotifierItem host on the session bus, which many compositors'
// bars lack: the preferences are reached from the command line then.
void sayNoStatusNotifierHostYet() {
  std::fprintf(stderr,
               "%s: no system tray (StatusNotifierItem host) is running yet; the icon appears "
               "when one starts, and until then `%s --preferences` opens the preferences\n",
               qtkit::kProgramFileName, qtkit::kProgramFileName);
}

// Qt outside X11 looks for a tray host once, when its first tray icon is made (see
// status_notifier_host_watch.h); asking QSystemTrayIcon::isSystemTrayAvailable() counts as that.
bool iconWaitsForAHost() {
  return !QGuiApplication::platformName().startsWith(QLatin1String("xcb")) &&
         QGuiApplication::platformName() != QLatin1String("offscreen");
}

class TrayIcon : public platform::TrayIcon {
 public:
  explicit TrayIcon(platform::TrayMenu menu)
      : rows_(std::move(menu.rows)), icon_(symbolIcon(menu.iconName)), name_(trayName(menu)) {
    menu_ = new TrayMenuWidget(rows_, [this](size_t index) { choose(index); });
    menu_->setObjectName(QStringLiteral("pendulumware-status-menu"));
    menu_->setAccessibleName(name_);
    if (iconWaitsForAHost()) {
      hostWatch_ = std::make_unique<StatusNotifierHostWatch>([this] { showIcon(); },
                                                             sayNoStatusNotifierHostYet);
      return;
    }
    showIcon();
    sayWhenNoTrayRuns();
  }

  // At the program's exit the application object may have taken the icon and the menu already.
  ~TrayIcon() override {
    if (programIsExiting())
      return;
    delete tray_.data();
    // The menu may be the one whose row is being chosen: it goes from the event loop, and its rows,
    // which call back into this object, go now.
    if (menu_) {
      menu_->clear();
      menu_->deleteLater();
    }
  }

 private:
  void showIcon() {
    tray_ = new QSystemTrayIcon(QCoreApplication::instance());
    tray_->setObjectName(QStringLiteral("pendulumware-status-item"));
    tray_->setContextMenu(menu_);
    // A left click opens the menu too: it is all the icon offers.
    QObject::connect(
        tray_, &QSystemTrayIcon::activated, menu_,
        [menu = menu_.data()](QSystemTrayIcon::ActivationReason reason) {
          if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            menu->popup(QCursor::pos());
        });
    tray_->setIcon(icon_);
    tray_->setToolTip(name_);
    // With no tray on the desktop yet the icon waits, and appears when one starts.
    tray_->setVisible(!icon_.isNull());
  }

  // Run from the event loop once the menu has closed: the row's action may open a window or a
  // modal alert, or end the program, which destroys this object.
  void choose(size_t index) {
    if (index >= rows_.size() || !rows_[index].enabled || !rows_[index].action)
      return;
    QMetaObject::invokeMethod(
        menu_, [action = rows_[index].action] { action(); }, Qt::QueuedConnection);
  }

  const std::vector<platform::MenuRow> rows_;
  const QIcon icon_;
  const QString name_;
  QPointer<QSystemTrayIcon> tray_;  // none until a tray host runs, where the icon waits for one
  QPointer<TrayMenuWidget> menu_;
  std::unique_ptr<StatusNotifierHostWatch> hostWatch_;
};

}  // namespace

std::unique_ptr<platform::TrayIcon> makeTrayIcon(platform::TrayMenu menu) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
    return nullptr;
  watchForProgramExit();
  return std::make_unique<TrayIcon>(std::move(menu));
}

}  // namespace qtkit::ui
