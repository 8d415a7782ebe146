// Connecting where no usable compositor is: nothing listens, a Wayland server without the
// foreign-toplevel manager, and a socket nobody answers on. Each fails with its reason, and in
// bounded time.

#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "platform/wlroots/window_system.h"
#include "tests/e2e/temp_folder.h"
#include "tests/wlroots/scripted_server.h"

namespace {

using testing::HasSubstr;

// A Wayland server with no globals at all.
struct BareWaylandServer : wlroots_test::ScriptedServer {
  explicit BareWaylandServer(const std::string& path) : ScriptedServer(path) { serve(); }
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
  const int fd =
      wlroots_test::listeningSocket(path);  // connections wait in its backlog, never accepted
  ASSERT_GE(fd, 0);
  std::string failure;
  EXPECT_FALSE(wlroots::WindowSystem::connect(path, failure));
  EXPECT_THAT(failure, HasSubstr("did not answer"));
  close(fd);
}

}  // namespace
