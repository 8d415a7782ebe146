#include "platform/qt/ui/application.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QApplication>
#include <QPixmapCache>
#include <cstdio>
#include <cstdlib>

#include "platform/qt/program_identity.h"
#include "platform/qt/ui/compositor_close_guard.h"

namespace qtkit {

namespace {

// Where a Wayland client finds the compositor, as libwayland looks: WAYLAND_DISPLAY, an absolute
// path or a name in XDG_RUNTIME_DIR, wayland-0 when unset. Empty when a name has no folder.
std::string waylandSocketPath() {
  const QByteArray display = qgetenv("WAYLAND_DISPLAY");
  const std::string name = display.isEmpty() ? "wayland-0" : display.toStdString();
  if (name.front() == '/')
    return name;
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  return runtime.isEmpty() ? std::string() : runtime.toStdString() + "/" + name;
}

// A connection to the socket and no more: the compositor's setup is Qt's to read.
bool socketAccepts(const std::string& path) {
  sockaddr_un address{};
  if (path.empty() || path.size() >= sizeof address.sun_path)
    return false;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0)
    return false;
  address.sun_family = AF_UNIX;
  path.copy(address.sun_path, path.size());
  const bool accepted = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return accepted;
}

}  // namespace

void ensureApplication() {
  if (QCoreApplication::instance())
    return;
  static int argc = 1;
  static char programName[] = "pendulumware";
  static char* argv[] = {programName, nullptr};
  QApplication::setApplicationName(kProgramFileName);
  // Compositors and panels name the program's windows by the desktop entry, which matches the
  // program's file name.
  QGuiApplication::setDesktopFileName(kProgramFileName);
  // No display name: Qt would append it to every window title, and each title the program sets
  // is the whole title.
  auto* app = new QApplication(argc, argv);
  app->setQuitOnLastWindowClosed(false);
  // Qt's pixmap cache starts a 30-second flush timer at its first entry, which would wake the
  // idle program half a minute after each paint. The program's few small pixmaps (the tray icon,
  // a menu's or a dialog's style drawing) cost little to draw again.
  QPixmapCache::setCacheLimit(0);
}

std::optional<std::string> waylandCompositorMissing() {
  // A compositor that started the program may have handed it its connection.
  if (!qEnvironmentVariableIsEmpty("WAYLAND_SOCKET"))
    return std::nullopt;
  const std::string path = waylandSocketPath();
  if (socketAccepts(path))
    return std::nullopt;
  return "cannot connect to the Wayland compositor at " +
         (path.empty() ? std::string("(XDG_RUNTIME_DIR is not set)") : path);
}

void ensureWaylandApplication(CompositorCheck check) {
  if (QCoreApplication::instance())
    return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "wayland");
  const bool wayland = qEnvironmentVariable("QT_QPA_PLATFORM").startsWith("wayland");
  if (wayland && check == CompositorCheck::Required) {
    if (const std::optional<std::string> missing = waylandCompositorMissing()) {
      std::fprintf(stderr, "%s: %s\n", kProgramFileName, missing->c_str());
      std::exit(EXIT_FAILURE);
    }
  }
  ensureApplication();
  ui::closeEveryWindowWhenNoFrameIsInFlight();
}

}  // namespace qtkit
