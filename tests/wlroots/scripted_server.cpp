#include "tests/wlroots/scripted_server.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <wayland-server-core.h>

namespace wlroots_test {

int listeningSocket(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (fd < 0 || path.size() >= sizeof address.sun_path)
    return -1;
  path.copy(address.sun_path, path.size());
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 8) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

ScriptedServer::ScriptedServer(const std::string& path) : display_(wl_display_create()) {
  const int fd = listeningSocket(path);
  listening_ = fd >= 0 && wl_display_add_socket_fd(display_, fd) == 0;
}

ScriptedServer::~ScriptedServer() {
  if (thread_.joinable()) {
    wl_display_terminate(display_);
    thread_.join();
  }
  wl_display_destroy_clients(display_);
  wl_display_destroy(display_);
}

void ScriptedServer::serve() {
  if (listening_ && !thread_.joinable())
    thread_ = std::thread([this] { wl_display_run(display_); });
}

}  // namespace wlroots_test
