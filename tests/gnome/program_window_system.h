#pragma once
// The GNOME desktop's window system as the running program has it: its connection owns the
// program's name on the bus, as the program's control channel does on the session bus, so that
// the program's extension serves it.

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QString>
#include <string>

#include "platform/control/control_names.h"
#include "platform/gnome/window_system.h"

namespace gnome_test {

class ProgramWindowSystem : public gnome::WindowSystem {
 public:
  explicit ProgramWindowSystem(const std::string& busAddress,
                               const std::string& waylandDisplay = {})
      : gnome::WindowSystem(busAddress, waylandDisplay) {
    registerProgramName();
  }

  // False when another connection had the name first.
  bool ownsProgramName() const { return ownsProgramName_; }
  // Asks for the name again, as a program started after that other one left would.
  bool registerProgramName() {
    QDBusConnection connection(QString::fromStdString(connectionName()));
    ownsProgramName_ = connection.registerService(QString::fromLatin1(control::kBusName));
    return ownsProgramName_;
  }

 private:
  bool ownsProgramName_ = false;
};

}  // namespace gnome_test
