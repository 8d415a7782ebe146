#include "tests/wlroots/instant_closer.h"

#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

namespace wlroots_test {

struct InstantCloser::Toplevel {
  InstantCloser* closer = nullptr;
  zwlr_foreign_toplevel_handle_v1* handle = nullptr;
  std::string appId;
  std::string title;
  bool seenDone = false;
  bool closeAsked = false;
};

namespace {

using Toplevel = InstantCloser::Toplevel;

Toplevel& toplevelOf(void* data) {
  return *static_cast<Toplevel*>(data);
}

void onTitle(void* data, zwlr_foreign_toplevel_handle_v1*, const char* title) {
  toplevelOf(data).title = title;
}

void onAppId(void* data, zwlr_foreign_toplevel_handle_v1*, const char* appId) {
  toplevelOf(data).appId = appId;
}

void onOutput(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}

void onState(void*, zwlr_foreign_toplevel_handle_v1*, wl_array*) {}

void onParent(void*, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1*) {}

void onGlobalRemove(void*, wl_registry*, uint32_t) {}

}  // namespace

InstantCloser::InstantCloser(const std::string& display)
    : display_(wl_display_connect(display.c_str())) {
  if (!display_)
    return;
  static const wl_registry_listener listener = {.global = onGlobal,
                                                .global_remove = onGlobalRemove};
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &listener, this);
  // The globals, then the toplevels the manager's binding brought.
  if (wl_display_roundtrip(display_) < 0 || wl_display_roundtrip(display_) < 0)
    lost_ = true;
}

InstantCloser::~InstantCloser() {
  if (!display_)
    return;
  for (auto& [handle, toplevel] : toplevels_)
    zwlr_foreign_toplevel_handle_v1_destroy(handle);
  if (manager_)
    zwlr_foreign_toplevel_manager_v1_destroy(manager_);
  if (registry_)
    wl_registry_destroy(registry_);
  wl_display_disconnect(display_);
}

int InstantCloser::fd() const {
  return display_ ? wl_display_get_fd(display_) : -1;
}

void InstantCloser::readEvents() {
  if (!display_ || lost_)
    return;
  while (wl_display_prepare_read(display_) != 0) {
    if (wl_display_dispatch_pending(display_) < 0) {
      lost_ = true;
      return;
    }
  }
  if (wl_display_read_events(display_) < 0 || wl_display_dispatch_pending(display_) < 0)
    lost_ = true;
  flush();
}

void InstantCloser::closeOnSight(const std::string& appId,
                                 std::function<void(const std::string&)> closing) {
  closedAppId_ = appId;
  closing_ = std::move(closing);
  for (auto& [handle, toplevel] : toplevels_) {
    if (toplevel->seenDone)
      sawDone(*toplevel);
  }
  flush();
}

void InstantCloser::onGlobal(void* data, wl_registry* registry, uint32_t name,
                             const char* interface, uint32_t version) {
  auto& self = *static_cast<InstantCloser*>(data);
  if (self.manager_ || std::strcmp(interface, zwlr_foreign_toplevel_manager_v1_interface.name) != 0)
    return;
  static const zwlr_foreign_toplevel_manager_v1_listener listener = {
      .toplevel = onToplevel, .finished = [](void*, zwlr_foreign_toplevel_manager_v1*) {}};
  self.manager_ = static_cast<zwlr_foreign_toplevel_manager_v1*>(wl_registry_bind(
      registry, name, &zwlr_foreign_toplevel_manager_v1_interface, std::min(version, 3u)));
  zwlr_foreign_toplevel_manager_v1_add_listener(self.manager_, &listener, &self);
}

void InstantCloser::onToplevel(void* data, zwlr_foreign_toplevel_manager_v1*,
                               zwlr_foreign_toplevel_handle_v1* handle) {
  static const zwlr_foreign_toplevel_handle_v1_listener listener = {
      .title = onTitle,
      .app_id = onAppId,
      .output_enter = onOutput,
      .output_leave = onOutput,
      .state = onState,
      .done =
          [](void* data, zwlr_foreign_toplevel_handle_v1*) {
            toplevelOf(data).closer->sawDone(toplevelOf(data));
          },
      .closed =
          [](void* data, zwlr_foreign_toplevel_handle_v1* handle) {
            zwlr_foreign_toplevel_handle_v1_destroy(handle);
            toplevelOf(data).closer->toplevels_.erase(handle);
          },
      .parent = onParent,
  };
  auto& self = *static_cast<InstantCloser*>(data);
  auto toplevel = std::make_unique<Toplevel>();
  toplevel->closer = &self;
  toplevel->handle = handle;
  zwlr_foreign_toplevel_handle_v1_add_listener(handle, &listener, toplevel.get());
  self.toplevels_.emplace(handle, std::move(toplevel));
}

void InstantCloser::sawDone(Toplevel& toplevel) {
  toplevel.seenDone = true;
  if (toplevel.closeAsked || closedAppId_.empty() || toplevel.appId != closedAppId_)
    return;
  toplevel.closeAsked = true;
  zwlr_foreign_toplevel_handle_v1_close(toplevel.handle);
  wl_display_flush(display_);
  if (closing_)
    closing_(toplevel.title);
}

void InstantCloser::flush() {
  if (display_ && wl_display_flush(display_) < 0 && errno != EAGAIN)
    lost_ = true;
}

}  // namespace wlroots_test
