#pragma once
// A tray host for the tests on a bus: the StatusNotifierWatcher that Qt's tray icon registers its
// item with, saying a host is there, and a user of the item's menu (com.canonical.dbusmenu) that
// reads its rows and chooses one as a click in a panel would.
//
// The watcher answers from a thread and a connection of its own: the program asks it questions
// while the test waits on its desktop, not on Qt's event loop. The menu is asked with the test's
// event loop running (test_support::waitUntil), so objects the test process serves itself keep
// answering meanwhile: a tray icon of the test process's own asks the watcher, and is asked.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>

#include "tests/support/event_loop_wait.h"

namespace test_support {

class TrayWatcher;

class TrayHost {
 public:
  // A registered item: where its StatusNotifierItem is, and the process that registered it.
  struct Item {
    QString service;
    QString path;
    unsigned pid = 0;
  };
  // A row of an item's menu; separators and hidden rows are not rows.
  struct Row {
    int id = 0;
    std::string label;  // without the mnemonic's mark
    bool enabled = true;
  };
  enum class Match { Whole, Start };

  TrayHost();
  ~TrayHost();
  TrayHost(const TrayHost&) = delete;
  TrayHost& operator=(const TrayHost&) = delete;

  // Takes the watcher's name on the bus at `busAddress`, or on the session bus that
  // DBUS_SESSION_BUS_ADDRESS names when it is empty. Empty on success, else what failed.
  std::string start(const std::string& busAddress = {});
  // Gives the name up, as a tray host that quits does.
  void leave();

  // The items registered so far, in order.
  std::vector<Item> items() const;
  std::vector<unsigned> registeredPids() const;
  // Waits, on the event loop, until an item has registered; the latest.
  std::optional<Item> waitForItem(std::chrono::milliseconds timeout = kPatience);

  // The rows of the latest item's menu, top to bottom; nothing when no item registered or the
  // menu cannot be read. The item's process answers from its event loop: the answer also says
  // that it has handled what came before on that loop.
  std::optional<std::vector<Row>> menuRows();
  // Clicks the first row whose label is `label` (or starts with it), as a panel does: the click is
  // sent, and its effects are the test's to wait for. False when there is no such row or the
  // item did not answer.
  bool choose(const std::string& label, Match match = Match::Whole);

 private:
  std::optional<Item> latestItem() const;
  std::optional<QString> menuPath(const Item& item);
  std::optional<std::vector<Row>> menuRows(const Item& item, const QString& path);
  QDBusMessage callServing(const QDBusMessage& call);

  std::unique_ptr<QObject> wake_;  // in the test's thread: the watcher's news wake its loop
  std::unique_ptr<TrayWatcher> watcher_;
  QString clientName_;
  std::optional<QDBusConnection> client_;
};

}  // namespace test_support
