#pragma once
// Counts the signals of one interface that reach a connection, whoever sends them and whatever
// their name: what an ordinary client on the bus hears.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <initializer_list>
#include <map>
#include <string>

namespace gnome_test {

class SignalCounter final : public QObject {
  Q_OBJECT

 public:
  // Subscribes to each of `names` of the interface at the path, from any sender.
  SignalCounter(QDBusConnection bus, const QString& path, const QString& interface,
                std::initializer_list<const char*> names);

  // How many of each name arrived, by name; names that never came are missing.
  const std::map<std::string, int>& counts() const { return counts_; }

 private slots:
  void onSignal(const QDBusMessage& message);

 private:
  std::map<std::string, int> counts_;
};

}  // namespace gnome_test
