#pragma once
// Stand-ins on a GNOME Shell session's bus, each on a connection of its own: a client that
// owns a name (a tray host's StatusNotifierWatcher), and the running program's control
// interface, which records the calls it gets. A tray host that takes items is
// tests/support/tray_host.h.

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>
#include <string>
#include <vector>

namespace gnome_test {

// Owns `name` from construction until release() or destruction.
class BusNameHolder {
 public:
  BusNameHolder(const std::string& busAddress, const QString& name);
  ~BusNameHolder();
  BusNameHolder(const BusNameHolder&) = delete;
  BusNameHolder& operator=(const BusNameHolder&) = delete;

  bool owned() const { return owned_; }
  QDBusConnection& connection() { return connection_; }
  // Gives the name up, as a client that quits does.
  void release();

 private:
  QString name_;
  QString connectionName_;
  QDBusConnection connection_;
  bool owned_ = false;
};

// The program as its menu reaches it: its bus name and interface, recording the methods
// called, in order.
class ProgramStandIn final : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "io.github.pendulumware.Pendulumware")

 public:
  explicit ProgramStandIn(const std::string& busAddress);

  bool owned() const { return name_.owned(); }
  const std::vector<std::string>& calls() const { return calls_; }
  void quit() { name_.release(); }

 public slots:
  void CheckForUpdates() { calls_.push_back("CheckForUpdates"); }
  void ShowPreferences() { calls_.push_back("ShowPreferences"); }
  void Quit() { calls_.push_back("Quit"); }
  void Toggle() { calls_.push_back("Toggle"); }

 private:
  BusNameHolder name_;
  std::vector<std::string> calls_;
};

// Stands in for GNOME's Extensions app: `gnome_test::kExtensionsAppScript`, started in its place,
// calls Started here.
class ExtensionsAppStandIn final : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "io.github.pendulumware.TestExtensionsApp")

 public:
  explicit ExtensionsAppStandIn(const std::string& busAddress);

  bool owned() const { return name_.owned(); }
  int starts() const { return starts_; }

 public slots:
  void Started() { ++starts_; }

 private:
  BusNameHolder name_;
  int starts_ = 0;
};

// The stand-in app itself: a shell script that tells the stand-in it was started.
inline constexpr const char* kExtensionsAppScript =
    "#!/bin/sh\n"
    "exec dbus-send --session --type=method_call --dest=io.github.pendulumware.TestExtensionsApp "
    "/ io.github.pendulumware.TestExtensionsApp.Started\n";

}  // namespace gnome_test
