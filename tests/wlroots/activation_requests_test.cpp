// What the window system asks of the compositor to activate one window, as a scripted
// compositor (a bare libwayland server with a seat and a foreign-toplevel manager) records it:
// sway and phoc minimise no window, so a minimised one is scripted here.

#include <wayland-server-core.h>
#include <wayland-server-protocol.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "platform/wlroots/foreign_toplevels.h"
#include "tests/e2e/temp_folder.h"
#include "tests/wlroots/headless_compositor.h"
#include "tests/wlroots/scripted_server.h"
#include "wlr-foreign-toplevel-management-unstable-v1-server-protocol.h"

namespace {

using testing::ElementsAre;

// Announces one toplevel for each title, minimised where the title starts with "min", and
// writes down each request a toplevel gets, as "title: request".
class ScriptedCompositor {
 public:
  ScriptedCompositor(const std::string& path, std::vector<std::string> titles)
      : titles_(std::move(titles)), server_(path) {
    wl_global_create(server_.display(), &wl_seat_interface, 1, this, bindSeat);
    wl_global_create(server_.display(), &zwlr_foreign_toplevel_manager_v1_interface, 3, this,
                     bindManager);
    server_.serve();
  }
  bool running() const { return server_.running(); }

  std::vector<std::string> requests() {
    const std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  struct Toplevel {
    ScriptedCompositor* compositor;
    std::string title;
  };

  void note(wl_resource* handle, const char* request) {
    const auto* toplevel = static_cast<Toplevel*>(wl_resource_get_user_data(handle));
    const std::lock_guard lock(mutex_);
    requests_.push_back(toplevel->title + ": " + request);
  }

  static void bindSeat(wl_client* client, void* data, uint32_t version, uint32_t id) {
    static const struct wl_seat_interface implementation = {
        .get_pointer = [](wl_client*, wl_resource*, uint32_t) {},
        .get_keyboard = [](wl_client*, wl_resource*, uint32_t) {},
        .get_touch = [](wl_client*, wl_resource*, uint32_t) {},
        .release = [](wl_client*, wl_resource* seat) { wl_resource_destroy(seat); },
    };
    wl_resource* seat = wl_resource_create(client, &wl_seat_interface, int(version), id);
    wl_resource_set_implementation(seat, &implementation, data, nullptr);
    wl_seat_send_capabilities(seat, 0);
  }

  static void bindManager(wl_client* client, void* data, uint32_t version, uint32_t id) {
    static const struct zwlr_foreign_toplevel_manager_v1_interface implementation = {
        .stop = [](wl_client*, wl_resource*) {},
    };
    auto& self = *static_cast<ScriptedCompositor*>(data);
    wl_resource* manager =
        wl_resource_create(client, &zwlr_foreign_toplevel_manager_v1_interface, int(version), id);
    wl_resource_set_implementation(manager, &implementation, nullptr, nullptr);
    for (const std::string& title : self.titles_)
      self.announce(client, manager, title);
  }

  void announce(wl_client* client, wl_resource* manager, const std::string& title) {
    static const struct zwlr_foreign_toplevel_handle_v1_interface implementation = {
        .set_maximized = [](wl_client*, wl_resource* h) { of(h).note(h, "set_maximized"); },
        .unset_maximized = [](wl_client*, wl_resource* h) { of(h).note(h, "unset_maximized"); },
        .set_minimized = [](wl_client*, wl_resource* h) { of(h).note(h, "set_minimized"); },
        .unset_minimized = [](wl_client*, wl_resource* h) { of(h).note(h, "unset_minimized"); },
        .activate = [](wl_client*, wl_resource* h, wl_resource*) { of(h).note(h, "activate"); },
        .close = [](wl_client*, wl_resource* h) { of(h).note(h, "close"); },
        .set_rectangle = [](wl_client*, wl_resource*, wl_resource*, int32_t, int32_t, int32_t,
                            int32_t) {},
        .destroy = [](wl_client*, wl_resource* h) { wl_resource_destroy(h); },
    };
    wl_resource* handle = wl_resource_create(client, &zwlr_foreign_toplevel_handle_v1_interface,
                                             wl_resource_get_version(manager), 0);
    toplevels_.push_back(std::make_unique<Toplevel>(Toplevel{this, title}));
    wl_resource_set_implementation(handle, &implementation, toplevels_.back().get(), nullptr);
    zwlr_foreign_toplevel_manager_v1_send_toplevel(manager, handle);
    zwlr_foreign_toplevel_handle_v1_send_app_id(handle, "A");
    zwlr_foreign_toplevel_handle_v1_send_title(handle, title.c_str());
    wl_array states;
    wl_array_init(&states);
    if (title.starts_with("min")) {
      auto* state = static_cast<uint32_t*>(wl_array_add(&states, sizeof(uint32_t)));
      *state = ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_MINIMIZED;
    }
    zwlr_foreign_toplevel_handle_v1_send_state(handle, &states);
    wl_array_release(&states);
    zwlr_foreign_toplevel_handle_v1_send_done(handle);
  }

  static ScriptedCompositor& of(wl_resource* handle) {
    return *static_cast<Toplevel*>(wl_resource_get_user_data(handle))->compositor;
  }

  std::vector<std::string> titles_;
  std::vector<std::unique_ptr<Toplevel>> toplevels_;  // the server's thread only
  std::mutex mutex_;
  std::vector<std::string> requests_;
  // Last: the server's thread stops before what it serves goes.
  wlroots_test::ScriptedServer server_;
};

TEST(WlrootsActivationRequests, AMinimisedWindowIsShownAgainAndActivatedAnotherOnlyActivated) {
  e2e::TempFolder folder;
  const std::string path = folder.file("wayland-scripted");
  ScriptedCompositor compositor(path, {"shown", "minimised"});
  ASSERT_TRUE(compositor.running());
  wlroots::ToplevelList list;
  std::string failure;
  const auto connection =
      wlroots::ForeignToplevels::connect(path, list, wlroots_test::kPatience, failure);
  ASSERT_TRUE(connection) << failure;
  const auto numbered = [&](const std::string& title) {
    for (const auto& listed : list.windowList()) {
      if (list.facts(listed.window)->title == title)
        return listed.window;
    }
    return platform::kNoWindow;
  };
  ASSERT_NE(numbered("minimised"), platform::kNoWindow);

  EXPECT_TRUE(connection->activate(numbered("shown")));
  EXPECT_TRUE(connection->activate(numbered("minimised")));
  EXPECT_FALSE(connection->activate(99)) << "no such window";
  // The compositor handles requests in order: they are all in before the round trip ends.
  ASSERT_TRUE(connection->roundtrip(wlroots_test::kPatience));
  EXPECT_THAT(compositor.requests(),
              ElementsAre("shown: activate", "minimised: unset_minimized", "minimised: activate"));
}

}  // namespace
