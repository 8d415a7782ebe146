#pragma once
// A bare libwayland server of a test's own, listening at a path and served on a thread of its
// own: the ground of the scripted compositors, which add the globals they script first.

#include <string>
#include <thread>

struct wl_display;

namespace wlroots_test {

// A listening Unix socket at `path`; -1 when none could be made.
int listeningSocket(const std::string& path);

class ScriptedServer {
 public:
  // Makes the display and listens at `path`; nothing is served until serve().
  explicit ScriptedServer(const std::string& path);
  ScriptedServer(const ScriptedServer&) = delete;
  ScriptedServer& operator=(const ScriptedServer&) = delete;
  // Stops serving, then ends every client and the display.
  ~ScriptedServer();

  // For the globals, made before serve().
  wl_display* display() const { return display_; }
  // Serves clients from now on, on the server's thread, when it listens.
  void serve();
  bool running() const { return thread_.joinable(); }

 private:
  wl_display* display_;
  bool listening_ = false;
  std::thread thread_;
};

}  // namespace wlroots_test
