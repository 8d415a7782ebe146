#pragma once
// A tray for the program on the session's bus: the StatusNotifierWatcher that Qt's tray icon
// registers its item with, saying a host is there, and a client of the item's menu
// (com.canonical.dbusmenu) that chooses rows as a panel would on a click.
//
// The watcher answers from a thread of its own: the program asks it questions while the test
// waits on sway.

#include <QDBusConnection>
#include <QString>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace swaytest {

class WatcherThread;

class TrayHost {
 public:
  // Owns org.kde.StatusNotifierWatcher on the bus at `busAddress`; error() says when it could not.
  explicit TrayHost(const std::string& busAddress);
  ~TrayHost();
  TrayHost(const TrayHost&) = delete;
  TrayHost& operator=(const TrayHost&) = delete;

  const std::string& error() const { return error_; }

  // Waits until an item has registered, and gives its bus name.
  std::optional<std::string> waitForItem();

  // The rows of the item's menu, as its labels, top to bottom; nothing when the item does not
  // answer. The item's process answers from its event loop: a reply also says it has handled
  // everything that came before on its own loop.
  std::optional<std::vector<QString>> menuRows(const std::string& item);
  // Clicks the row labelled `label`, as a panel does: the click is sent, and its effects are the
  // test's to wait for. False when there is no such row or the item did not answer.
  bool chooseRow(const std::string& item, const QString& label);

 private:
  struct Row {
    int id = 0;
    QString label;
  };
  std::optional<std::vector<Row>> layout(const std::string& item);
  std::optional<QString> menuPath(const std::string& item);

  std::string error_;
  std::unique_ptr<WatcherThread> watcher_;
  QDBusConnection client_;
};

}  // namespace swaytest
