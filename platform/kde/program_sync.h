#pragma once
// The program's answer to "have you caught up?" on the session bus, for whoever drives it from
// outside (the end-to-end tests): a Sync call is answered once the program has handled every
// compositor event sent before the call, on its own connection and on the toolkit's (key presses
// in its windows), and every activation report those events made. D-Bus
// keeps the order of messages to one connection, so every shortcut press KGlobalAccel signalled
// before the call has been handled by then as well. On KWin nothing else tells an outsider what
// the program has seen.

#include <QDBusMessage>
#include <QObject>

namespace kde {

class WindowSystem;

// The object's place on the session bus.
inline constexpr const char* kProgramSyncPath = "/io/github/pendulumware/Pendulumware/Kde";
inline constexpr const char* kProgramSyncInterface = "io.github.pendulumware.Pendulumware.Kde";

class ProgramSync : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "io.github.pendulumware.Pendulumware.Kde")
 public:
  // Registers the object on the session bus connection; without a bus it answers nobody.
  explicit ProgramSync(WindowSystem& windows);
  ~ProgramSync() override;

 public slots:
  // No arguments, no result; answered late, from the event loop.
  void Sync(const QDBusMessage& call);

 private:
  WindowSystem& windows_;
  bool registered_ = false;
};

}  // namespace kde
