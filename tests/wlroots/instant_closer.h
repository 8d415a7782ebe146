#pragma once
// A client of the test's own on the foreign-toplevel protocol that closes an application's
// toplevels the moment it learns of them, as a user's script or a hostile client could. Plain
// libwayland, no toolkit: whoever owns it waits on fd() and calls readEvents().

#include <functional>
#include <map>
#include <memory>
#include <string>

struct wl_display;
struct wl_registry;
struct zwlr_foreign_toplevel_manager_v1;
struct zwlr_foreign_toplevel_handle_v1;

namespace wlroots_test {

class InstantCloser {
 public:
  // Connects to the compositor at `display` (a socket's absolute path) and reads its toplevels.
  explicit InstantCloser(const std::string& display);
  InstantCloser(const InstantCloser&) = delete;
  InstantCloser& operator=(const InstantCloser&) = delete;
  ~InstantCloser();

  bool connected() const { return manager_ != nullptr && !lost_; }
  int fd() const;
  // Reads what the compositor sent and acts on it; call when fd() is readable.
  void readEvents();

  // From now on every toplevel with this app_id is asked to close in the same dispatch that
  // brings its first complete account (its first `done`); `closing` is then called with its
  // title.
  void closeOnSight(const std::string& appId, std::function<void(const std::string&)> closing);

  struct Toplevel;

 private:
  static void onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
                       uint32_t version);
  static void onToplevel(void* data, zwlr_foreign_toplevel_manager_v1* manager,
                         zwlr_foreign_toplevel_handle_v1* handle);
  void sawDone(Toplevel& toplevel);
  void flush();

  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  zwlr_foreign_toplevel_manager_v1* manager_ = nullptr;
  std::map<zwlr_foreign_toplevel_handle_v1*, std::unique_ptr<Toplevel>> toplevels_;
  std::string closedAppId_;
  std::function<void(const std::string&)> closing_;
  bool lost_ = false;
};

}  // namespace wlroots_test
