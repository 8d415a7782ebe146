/*
 * Picks the Qt platform and tries the compositor's Unix socket before qtkit creates the
 * application object. The order matters: QT_QPA_PLATFORM is settled first because its value
 * decides whether the probe runs, and the probe comes before Qt starts because it may end the
 * process.
 */
#include "platform/sway/wayland_application.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/qt/program_identity.h"
#include "platform/qt/ui/application.h"

namespace sway {

namespace {

// Where a Wayland client finds the compositor: WAYLAND_DISPLAY, an absolute path or a name in
// XDG_RUNTIME_DIR.
std::string waylandSocketPath() {
  const QByteArray display = qgetenv("WAYLAND_DISPLAY");
  // Unset and empty count alike, so front() below has a character to read. With
  // XDG_RUNTIME_DIR=/run/user/1000 the default gives /run/user/1000/wayland-0.
  const std::string name = display.isEmpty() ? "wayland-0" : display.toStdString();
  if (name.front() == '/')
    return name;
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  return runtime.isEmpty() ? std::string() : runtime.toStdString() + "/" + name;
}

bool compositorReachable(const std::string& path) {
  sockaddr_un address{};
  // The bound leaves room for the terminating zero, which copy() does not write and the zeroed
  // struct supplies.
  if (path.empty() || path.size() >= sizeof address.sun_path)
    return false;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0)
    return false;
  address.sun_family = AF_UNIX;
  path.copy(address.sun_path, path.size());
  const bool reached = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return reached;
}

void requireCompositor() {
  const std::string path = waylandSocketPath();
  if (compositorReachable(path))
    return;
  std::fprintf(stderr, "%s: cannot connect to the Wayland compositor at %s\n",
               qtkit::kProgramFileName,
               path.empty() ? "(XDG_RUNTIME_DIR is not set)" : path.c_str());
  std::exit(EXIT_FAILURE);
}

}  // namespace

void ensureWaylandApplication() {
  if (QCoreApplication::instance())
    return;
  // A platform already chosen is kept; one such as offscreen skips the probe.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "wayland");
  if (qEnvironmentVariable("QT_QPA_PLATFORM").startsWith("wayland"))
    requireCompositor();
  qtkit::ensureApplication();
}

}  // namespace sway
