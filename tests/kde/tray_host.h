#pragma once
// A tray host for the tests, on the session bus: the StatusNotifierWatcher that Qt's tray icon
// registers its item with, and a user of the item's menu (com.canonical.dbusmenu), which reads the
// menu's rows and chooses one as a click would.

#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QString>
#include <QStringList>

namespace kde_test {

class TrayHost : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
  Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredItems)
  Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
  Q_PROPERTY(int ProtocolVersion READ protocolVersion)

 public:
  struct Row {
    int id = 0;
    std::string label;  // without the mnemonic's mark
    bool enabled = true;
  };

  // Takes the watcher's name on the session bus; empty on success, else what failed.
  std::string start();
  ~TrayHost() override;

  // The items registered so far, as "service" or "service/path".
  const QStringList& items() const { return items_; }
  // Forgets them, as for a program that has gone.
  void forgetItems() { items_.clear(); }
  // The rows of the first item's menu, top to bottom, separators left out; nothing when there is
  // no item or its menu cannot be read.
  std::optional<std::vector<Row>> menuRows();
  // Chooses the row whose label starts with `label`, as a click does. False when there is none
  // or the click could not be sent.
  bool choose(const std::string& label);

  QStringList registeredItems() const { return items_; }
  bool hostRegistered() const { return true; }
  int protocolVersion() const { return 0; }

 public slots:
  void RegisterStatusNotifierItem(const QString& service);
  void RegisterStatusNotifierHost(const QString& service);

 signals:
  void StatusNotifierItemRegistered(const QString& service);
  void StatusNotifierItemUnregistered(const QString& service);
  void StatusNotifierHostRegistered();

 private:
  // The item's bus name and menu object.
  std::optional<std::pair<QString, QString>> menuAddress();

  QStringList items_;
  bool registered_ = false;
};

}  // namespace kde_test
