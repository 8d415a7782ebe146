// Connecting where no usable compositor is: nothing listens, a Wayland server without the
// foreign-toplevel manager, and a socket nobody answers on. Each fails with its reason, and in
// bounded time.

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <wayland-server-core.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "platform/wlroots/window_system.h"
#include "tests/e2e/temp_folder.h"

namespace {

using testing::HasSubstr;

// A listening Unix socket at `path`; -1 when none could be made.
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

// A Wayland server with no globals at all, on a thread of its own.
class BareWaylandServer {
 public:
  explicit BareWaylandServer(const std::string& path) : display_(wl_display_create()) {
    const int fd = listeningSocket(path);
    if (fd >= 0 && wl_display_add_socket_fd(display_, fd) == 0)
      thread_ = std::thread([this] { wl_display_run(display_); });
  }
  ~BareWaylandServer() {
    if (thread_.joinable()) {
      wl_display_terminate(display_);
      thread_.join();
    }
    wl_display_destroy(display_);
  }
  bool running() const { return thread_.joinable(); }

 private:
  wl_display* display_;
  std::thread thread_;
};

TEST(WlrootsConnection, FailsWhereNoCompositorListens) {
  e2e::TempFolder folder;
  const std::string path = folder.file("wayland-none");
  std::string failure;
  EXPECT_FALSE(wlroots::WindowSystem::connect(path, failure));
  EXPECT_THAT(failure, HasSubstr(path));
}

TEST(WlrootsConnection, FailsWithACompositorThatOffersNoToplevelManager) {
  e2e::TempFolder folder;
  const std::string path = folder.file("wayland-bare");
  BareWaylandServer server(path);
  ASSERT_TRUE(server.running());
  std::string failure;
  EXPECT_FALSE(wlroots::WindowSystem::connect(path, failure));
  EXPECT_THAT(failure, HasSubstr("offers no zwlr_foreign_toplevel_manager_v1"));
}

TEST(WlrootsConnection, GivesUpOnASocketThatNeverAnswers) {
  e2e::TempFolder folder;
  const std::string path = folder.file("wayland-silent");
  const int fd = listeningSocket(path);  // connections wait in its backlog, never accepted
  ASSERT_GE(fd, 0);
  std::string failure;
  EXPECT_FALSE(wlroots::WindowSystem::connect(path, failure));
  EXPECT_THAT(failure, HasSubstr("did not answer"));
  close(fd);
}

}  // namespace
