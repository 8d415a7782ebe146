#include "platform/x11/application_start.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <xcb/xcb.h>

#include "platform/qt/program_identity.h"
#include "platform/qt/ui/application.h"
#include "platform/x11/lost_display.h"

namespace x11 {

namespace {

bool socketAccepts(const sockaddr_un& address, socklen_t length) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0)
    return false;
  const bool accepted = connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
  close(fd);
  return accepted;
}

// A local display's server listens on /tmp/.X11-unix/X<n>, in the abstract namespace as well
// unless it was told not to.
bool localServerListens(int display) {
  const std::string path = "/tmp/.X11-unix/X" + std::to_string(display);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  path.copy(address.sun_path + 1, sizeof address.sun_path - 2);
  const auto abstractLength =
      static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
  if (socketAccepts(address, abstractLength))
    return true;
  address = sockaddr_un{};
  address.sun_family = AF_UNIX;
  path.copy(address.sun_path, sizeof address.sun_path - 1);
  return socketAccepts(address, sizeof address);
}

// Whether a server answers at DISPLAY. A local display is tried at its socket: a whole connection
// (authorization, the server's setup) would cost every start half a millisecond. Any other is
// tried with a connection of its own.
bool displayReachable() {
  const char* name = std::getenv("DISPLAY");
  char* host = nullptr;
  int display = 0;
  if (!name || !*name || !xcb_parse_display(name, &host, &display, nullptr))
    return false;
  const std::string hostName = host;
  std::free(host);
  if (hostName.empty() || hostName == "unix")
    return localServerListens(display);
  xcb_connection_t* probe = xcb_connect(nullptr, nullptr);
  const bool reachable = !xcb_connection_has_error(probe);
  xcb_disconnect(probe);
  return reachable;
}

// Qt aborts with several lines of advice when it finds no display; say it once and leave. A server
// that listens but refuses the program is left to Qt to report.
void requireDisplay() {
  if (displayReachable())
    return;
  const char* display = std::getenv("DISPLAY");
  std::fprintf(stderr, "%s: cannot connect to the X display %s\n", qtkit::kProgramFileName,
               display && *display ? display : "(DISPLAY is not set)");
  std::exit(EXIT_FAILURE);
}

void createApplication() {
  // The desktop speaks X11; on a Wayland session it runs through Xwayland.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "xcb");
  if (qEnvironmentVariable("QT_QPA_PLATFORM").startsWith("xcb"))
    requireDisplay();
  qtkit::ensureApplication();
  sayOnceWhenTheDisplayGoes();
}

}  // namespace

void ensureApplication() {
  if (!QCoreApplication::instance())
    createApplication();
}

}  // namespace x11
