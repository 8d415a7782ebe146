/*
 * Mirrors the compositor's windows in memory. The registry announces the protocol, binding it
 * brings a uuid for each window, and each uuid is turned into a proxy whose events fill in a
 * PlasmaWindow until its initial state marks it described. The C listeners only forward to the
 * object passed as their data. windows_ owns the entries, while byUuid_ and byProxy_ lead to them
 * by number, so the three must change together. Queries read this copy without asking the
 * compositor, and activate() sends requests whose effect comes back as later events.
 */
#include "platform/kde/window_management.h"

#include <wayland-client.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "plasma-window-management-client-protocol.h"
#include "platform/kde/wayland_connection.h"

namespace kde {

namespace {

constexpr const char* kManagerInterface = "org_kde_plasma_window_management";
// Windows are named by uuid from version 13 on; version 16 is the newest this program knows.
constexpr uint32_t kOldestVersion = 13;
// Also the upper limit for binding: a newer version could send events for which the listener
// tables below have no entry.
constexpr uint32_t kNewestVersion = 16;
// How long start-up waits for the compositor to describe the windows that exist.
constexpr std::chrono::milliseconds kDescriptionDeadline{5000};
// A window is described one round trip after it was announced; a few more cover windows that
// appear meanwhile.
constexpr int kDescriptionRoundtrips = 4;

// The data is the `this` given with each add_listener call, so the object must stay at its address
// while its proxies exist.
WindowManagement& self(void* data) {
  return *static_cast<WindowManagement*>(data);
}

// Listener entries for the events the program does not need.
template <typename... Args>
void ignore(void* /*data*/, Args... /*args*/) {}

void registryGlobal(void* data, wl_registry* /*registry*/, uint32_t name, const char* interface,
                    uint32_t version) {
  self(data).globalAnnounced(name, interface, version);
}
void registryGlobalRemove(void* data, wl_registry* /*registry*/, uint32_t name) {
  self(data).globalRemoved(name);
}
const wl_registry_listener kRegistryListener = {registryGlobal, registryGlobalRemove};

void managerStackingOrder(void* data, org_kde_plasma_window_management* /*manager*/,
                          const char* uuids) {
  self(data).stackingOrderChanged(uuids);
}
void managerWindow(void* data, org_kde_plasma_window_management* /*manager*/, uint32_t /*id*/,
                   const char* uuid) {
  self(data).windowAnnounced(uuid);
}
// Ignored events need an entry too, because libwayland aborts when an event arrives for a null
// listener.
const org_kde_plasma_window_management_listener kManagerListener = {
    .show_desktop_changed = ignore<org_kde_plasma_window_management*, uint32_t>,
    .window = ignore<org_kde_plasma_window_management*, uint32_t>,
    .stacking_order_changed = ignore<org_kde_plasma_window_management*, wl_array*>,
    .stacking_order_uuid_changed = managerStackingOrder,
    .window_with_uuid = managerWindow,
};

void windowAppId(void* data, org_kde_plasma_window* window, const char* appId) {
  self(data).windowAppId(window, appId);
}
void windowState(void* data, org_kde_plasma_window* window, uint32_t flags) {
  self(data).windowStateChanged(window, flags);
}
void windowUnmapped(void* data, org_kde_plasma_window* window) {
  self(data).windowUnmapped(window);
}
void windowInitialState(void* data, org_kde_plasma_window* window) {
  self(data).windowDescribed(window);
}
void windowPid(void* data, org_kde_plasma_window* window, uint32_t pid) {
  self(data).windowPid(window, pid);
}
using Window = org_kde_plasma_window*;
const org_kde_plasma_window_listener kWindowListener = {
    .title_changed = ignore<Window, const char*>,
    .app_id_changed = windowAppId,
    .state_changed = windowState,
    .virtual_desktop_changed = ignore<Window, int32_t>,
    .themed_icon_name_changed = ignore<Window, const char*>,
    .unmapped = windowUnmapped,
    .initial_state = windowInitialState,
    .parent_window = ignore<Window, Window>,
    .geometry = ignore<Window, int32_t, int32_t, uint32_t, uint32_t>,
    .icon_changed = ignore<Window>,
    .pid_changed = windowPid,
    .virtual_desktop_entered = ignore<Window, const char*>,
    .virtual_desktop_left = ignore<Window, const char*>,
    .application_menu = ignore<Window, const char*, const char*>,
    .activity_entered = ignore<Window, const char*>,
    .activity_left = ignore<Window, const char*>,
    .resource_name_changed = ignore<Window, const char*>,
};

// Keeps the order and drops empty parts: "a;;b;" gives a and b, and an empty string gives an empty
// list.
std::vector<std::string> splitUuids(const char* uuids) {
  std::vector<std::string> result;
  std::string current;
  for (const char* c = uuids; *c; ++c) {
    if (*c != ';') {
      current += *c;
    } else if (!current.empty()) {
      result.push_back(std::move(current));
      current.clear();
    }
  }
  if (!current.empty())
    result.push_back(std::move(current));
  return result;
}

}  // namespace

bool PlasmaWindow::active() const {
  return state & ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_ACTIVE;
}
bool PlasmaWindow::minimized() const {
  return state & ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_MINIMIZED;
}
bool PlasmaWindow::keptAbove() const {
  return state & ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_KEEP_ABOVE;
}

// No activation callback can be set yet, so a window that is already active is not reported here;
// activeWindow() finds it.
WindowManagement::WindowManagement(WaylandConnection& connection) : connection_(connection) {
  if (!connection_.connected())
    return;
  registry_ = wl_display_get_registry(connection_.display());
  wl_registry_add_listener(registry_, &kRegistryListener, this);
  // One deadline covers all the round trips: if the first takes 2 seconds, the rest share the
  // remaining 3.
  const auto deadline = std::chrono::steady_clock::now() + kDescriptionDeadline;
  auto left = [deadline] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                 std::chrono::steady_clock::now());
  };
  // The globals first; then the windows the protocol announces on binding, then their states.
  if (!connection_.roundtrip(left()))
    return;
  // The first pass brings the announcements, whose handlers ask for the proxies, and the next
  // brings the descriptions. The loop ends early once no window is waiting, which with no windows
  // is after the first pass, and does not run at all if the protocol was not bound.
  for (int i = 0; i < kDescriptionRoundtrips && manager_; ++i) {
    if (!connection_.roundtrip(left()) || !waitingForDescriptions())
      break;
  }
}

// The display must still be open here, even if the connection is lost, because destroying a proxy
// uses it.
WindowManagement::~WindowManagement() {
  forgetAll();
  if (registry_)
    wl_registry_destroy(registry_);
}

// The first suitable global wins. An offer of version 20 is bound as 16 and one of 14 as 14, while
// 12 is passed over and leaves offered_ false.
void WindowManagement::globalAnnounced(uint32_t name, const char* interface, uint32_t version) {
  if (manager_ || std::strcmp(interface, kManagerInterface) != 0 || version < kOldestVersion)
    return;
  manager_ = static_cast<org_kde_plasma_window_management*>(
      wl_registry_bind(registry_, name, &org_kde_plasma_window_management_interface,
                       std::min(version, kNewestVersion)));
  org_kde_plasma_window_management_add_listener(manager_, &kManagerListener, this);
  // Kept because a removal event carries only this number, not the interface.
  managerName_ = name;
  offered_ = true;
}

void WindowManagement::globalRemoved(uint32_t name) {
  if (!manager_ || name != managerName_)
    return;
  forgetAll();
  offered_ = false;
}

// lastNumber_ is left as it is, so a number a caller still holds cannot come to mean a window
// announced later.
void WindowManagement::forgetAll() {
  for (auto& [number, window] : windows_)
    org_kde_plasma_window_destroy(window.proxy);
  windows_.clear();
  byUuid_.clear();
  byProxy_.clear();
  stacking_.clear();
  if (manager_)
    org_kde_plasma_window_management_destroy(manager_);
  // With no manager, activate() refuses, and globalAnnounced() can bind again if the compositor
  // offers the protocol anew.
  manager_ = nullptr;
}

void WindowManagement::windowAnnounced(const char* uuid) {
  // A repeated uuid would get a second entry and proxy for the same window, and byUuid_ would lose
  // the first.
  if (byUuid_.contains(uuid))
    return;
  // Incremented before use, so the first window gets kNoWindow + 1 and not the value that means no
  // window.
  const platform::WindowNumber number = ++lastNumber_;
  PlasmaWindow& window = windows_[number];
  window.number = number;
  window.uuid = uuid;
  window.proxy = org_kde_plasma_window_management_get_window_by_uuid(manager_, uuid);
  org_kde_plasma_window_add_listener(window.proxy, &kWindowListener, this);
  byUuid_[window.uuid] = number;
  byProxy_[window.proxy] = number;
}

// Replaces the whole order. It may name windows that are not known yet or already gone;
// frontToBack() skips those.
void WindowManagement::stackingOrderChanged(const char* uuids) {
  stacking_ = splitUuids(uuids);
}

// Null for a proxy that is not listed, which the event handlers take as nothing to do.
PlasmaWindow* WindowManagement::byProxy(org_kde_plasma_window* proxy) {
  const auto found = byProxy_.find(proxy);
  return found == byProxy_.end() ? nullptr : &windows_.at(found->second);
}

void WindowManagement::windowPid(org_kde_plasma_window* proxy, uint32_t pid) {
  if (PlasmaWindow* window = byProxy(proxy))
    window->pid = static_cast<pid_t>(pid);
}

void WindowManagement::windowAppId(org_kde_plasma_window* proxy, const char* appId) {
  if (PlasmaWindow* window = byProxy(proxy))
    window->appId = appId;
}

void WindowManagement::windowStateChanged(org_kde_plasma_window* proxy, uint32_t state) {
  PlasmaWindow* window = byProxy(proxy);
  if (!window)
    return;
  // Read before the new state overwrites it, so only the change from inactive to active is
  // reported: an active window that becomes kept above as well causes no second report. Before the
  // description arrives the state is just stored, and windowDescribed() reports it.
  const bool wasActive = window->active();
  window->state = state;
  if (window->described && !wasActive)
    reportIfActive(*window);
}

void WindowManagement::windowDescribed(org_kde_plasma_window* proxy) {
  PlasmaWindow* window = byProxy(proxy);
  // A repeated initial state stops here, or an active window would be reported twice.
  if (!window || window->described)
    return;
  window->described = true;
  reportIfActive(*window);
}

void WindowManagement::reportIfActive(const PlasmaWindow& window) {
  if (window.active() && activated_)
    activated_(window);
}

void WindowManagement::windowUnmapped(org_kde_plasma_window* proxy) {
  PlasmaWindow* window = byProxy(proxy);
  if (!window)
    return;
  org_kde_plasma_window_destroy(proxy);
  // The uuid and number are read from the entry itself, so the entry in windows_ goes last. Its
  // uuid may stay in stacking_ until the next order arrives.
  byUuid_.erase(window->uuid);
  byProxy_.erase(proxy);
  windows_.erase(window->number);
}

bool WindowManagement::waitingForDescriptions() const {
  return std::any_of(windows_.begin(), windows_.end(),
                     [](const auto& entry) { return !entry.second.described; });
}

// The pointers lead into windows_ and hold until the window is unmapped or everything is
// forgotten, so they should not be kept across event dispatch. With the order a, b, c from the
// bottom, b not yet described and a described d not named, the result is c, a, d.
std::vector<const PlasmaWindow*> WindowManagement::frontToBack() const {
  std::vector<const PlasmaWindow*> result;
  std::vector<platform::WindowNumber> placed;
  for (auto uuid = stacking_.rbegin(); uuid != stacking_.rend(); ++uuid) {
    const auto found = byUuid_.find(*uuid);
    if (found == byUuid_.end())
      continue;
    const PlasmaWindow& window = windows_.at(found->second);
    if (window.described)
      result.push_back(&window);
    placed.push_back(window.number);
  }
  // A window the stacking order does not name yet goes behind the others.
  for (const auto& [number, window] : windows_) {
    if (window.described && std::find(placed.begin(), placed.end(), number) == placed.end())
      result.push_back(&window);
  }
  return result;
}

// An undescribed window counts as absent, so activate() refuses it as well.
const PlasmaWindow* WindowManagement::find(platform::WindowNumber number) const {
  const auto found = windows_.find(number);
  if (found == windows_.end() || !found->second.described)
    return nullptr;
  return &found->second;
}

// Goes by ascending number, so if two windows carry the active bit at once, the older one is
// returned.
const PlasmaWindow* WindowManagement::activeWindow() const {
  for (const auto& [number, window] : windows_) {
    if (window.described && window.active())
      return &window;
  }
  return nullptr;
}

bool WindowManagement::activate(platform::WindowNumber number) {
  const PlasmaWindow* window = find(number);
  if (!window || !manager_ || !connection_.connected())
    return false;
  // KWin handles an activation request before an unminimise request of the same set_state and
  // does not give the focus to a minimised window: a minimised window is shown first, by a request
  // of its own.
  if (window->minimized())
    org_kde_plasma_window_set_state(window->proxy, ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_MINIMIZED,
                                    0);
  // The second argument selects the bits to change and the third gives their values: here the
  // active bit is set, while the request above clears the minimised bit with 0. Other bits keep
  // their state.
  org_kde_plasma_window_set_state(window->proxy, ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_ACTIVE,
                                  ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_ACTIVE);
  // Outside event dispatch nothing else would send the requests promptly.
  connection_.flush();
  // True means the request was made, not that the focus moved; the stored state changes only when
  // the compositor reports it.
  return true;
}

}  // namespace kde
