#pragma once
// Whether a tray host runs on the session bus: a StatusNotifierWatcher
// (org.kde.StatusNotifierWatcher) that says a host has registered with it, as a panel or a bar
// such as waybar does when it starts.
//
// Outside X11, Qt's tray icon is a StatusNotifierItem, and Qt 6.4 looks for a host once only, when
// the first tray icon is made: an icon made before any host runs never appears, whatever starts
// later (Qt re-registers an icon it has made with a watcher that restarts, though). So there the
// icon is made only once this watch has seen a host.

#include <QObject>
#include <functional>
#include <memory>

class QDBusServiceWatcher;

namespace qtkit::ui {

class StatusNotifierHostWatch : public QObject {
  Q_OBJECT

 public:
  // Asks the bus at once, and again whenever a watcher appears or a host registers with one.
  // `hostRuns` is called once, from the event loop, when a host runs; `noHostYet` once, when the
  // first answer is that none does (or there is no session bus). Nothing waits for the bus.
  StatusNotifierHostWatch(std::function<void()> hostRuns, std::function<void()> noHostYet);
  ~StatusNotifierHostWatch() override;

 private slots:
  void askAgain();

 private:
  void answered(bool hostRuns);

  std::function<void()> hostRuns_;
  std::function<void()> noHostYet_;
  std::unique_ptr<QDBusServiceWatcher> watcherAppears_;
  bool firstAnswer_ = true;
  bool found_ = false;
};

}  // namespace qtkit::ui
