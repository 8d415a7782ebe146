#pragma once
// KWin's window list through the plasma window-management protocol: every window of the session
// with its process, state and place in the stacking order, kept current from the compositor's
// events. KWin offers the protocol only to programs whose installed desktop entry names it.

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/windows.h"

struct wl_registry;
struct org_kde_plasma_window;
struct org_kde_plasma_window_management;

namespace kde {

class WaylandConnection;

// One window as the compositor describes it.
struct PlasmaWindow {
  platform::WindowNumber number = platform::kNoWindow;  // ours, stable while the window lives
  std::string uuid;                                     // the compositor's
  org_kde_plasma_window* proxy = nullptr;
  pid_t pid = 0;
  uint32_t state = 0;  // org_kde_plasma_window_management.state bits
  std::string appId;
  bool described = false;  // its initial state has arrived: until then it is not listed
  bool active() const;
  bool minimized() const;
  bool keptAbove() const;
};

class WindowManagement {
 public:
  // Binds the protocol on `connection` and waits (a bounded time) until the compositor has
  // described the windows that exist.
  explicit WindowManagement(WaylandConnection& connection);
  WindowManagement(const WindowManagement&) = delete;
  WindowManagement& operator=(const WindowManagement&) = delete;
  ~WindowManagement();

  // Whether the compositor offers the protocol to this program. A lost connection does not
  // change the answer; a withdrawn protocol does.
  bool offered() const { return offered_; }
  // The connection is gone: no windows from now on.
  void connectionLost() { forgetAll(); }

  // The described windows, front to back.
  std::vector<const PlasmaWindow*> frontToBack() const;
  const PlasmaWindow* find(platform::WindowNumber number) const;
  // The window that has the focus; nothing when none has.
  const PlasmaWindow* activeWindow() const;

  // Asks the compositor to show the window (unminimised, on its workspace), raise it and give
  // it the focus. False when there is no such window or the protocol is not there.
  bool activate(platform::WindowNumber number);

  // Called each time a described window gains the focus, from inside the event dispatch.
  void onActivated(std::function<void(const PlasmaWindow&)> activated) {
    activated_ = std::move(activated);
  }

  // The compositor's events, from the protocol's listeners.
  void globalAnnounced(uint32_t name, const char* interface, uint32_t version);
  void globalRemoved(uint32_t name);
  void windowAnnounced(const char* uuid);
  void stackingOrderChanged(const char* uuids);
  void windowPid(org_kde_plasma_window* proxy, uint32_t pid);
  void windowAppId(org_kde_plasma_window* proxy, const char* appId);
  void windowStateChanged(org_kde_plasma_window* proxy, uint32_t state);
  void windowDescribed(org_kde_plasma_window* proxy);
  void windowUnmapped(org_kde_plasma_window* proxy);

 private:
  // Drops every window and the protocol itself, as when the compositor withdraws it.
  void forgetAll();
  bool waitingForDescriptions() const;
  PlasmaWindow* byProxy(org_kde_plasma_window* proxy);
  void reportIfActive(const PlasmaWindow& window);

  WaylandConnection& connection_;
  wl_registry* registry_ = nullptr;
  org_kde_plasma_window_management* manager_ = nullptr;
  uint32_t managerName_ = 0;
  bool offered_ = false;
  // By our number; a number is never given twice.
  std::map<platform::WindowNumber, PlasmaWindow> windows_;
  platform::WindowNumber lastNumber_ = platform::kNoWindow;
  std::map<std::string, platform::WindowNumber> byUuid_;
  std::map<org_kde_plasma_window*, platform::WindowNumber> byProxy_;
  // The compositor's stacking order, bottom first.
  std::vector<std::string> stacking_;
  std::function<void(const PlasmaWindow&)> activated_;
};

}  // namespace kde
