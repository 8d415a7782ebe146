#include "tests/ui/tray_desktop.h"

#include "platform/qt/program_identity.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <vector>

namespace ui_e2e {

namespace {

// xcb replies are allocated with malloc and belong to the caller, so they need free and not
// delete. A null reply is fine to hold.
template <class T>
std::unique_ptr<T, decltype(&std::free)> owned(T* reply) {
  return {reply, &std::free};
}

// Reads at most 256 units of four bytes, that is 1024 bytes. The value has no closing zero, so its
// length sets the end. A missing property and a vanished window both give an empty string.
std::string stringProperty(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property) {
  auto reply = owned(xcb_get_property_reply(
      c, xcb_get_property(c, 0, w, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr));
  if (!reply)
    return {};
  const char* v = static_cast<const char*>(xcb_get_property_value(reply.get()));
  return std::string(v, v + xcb_get_property_value_length(reply.get()));
}

std::vector<xcb_window_t> children(xcb_connection_t* c, xcb_window_t w) {
  auto tree = owned(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr));
  if (!tree)
    return {};
  const xcb_window_t* list = xcb_query_tree_children(tree.get());
  // The list lies inside the reply, so it is copied before the reply is freed on return.
  return std::vector<xcb_window_t>(list, list + xcb_query_tree_children_length(tree.get()));
}

// Every window below `top` (itself included) whose WM_CLASS names the program.
void programWindows(xcb_connection_t* c, xcb_window_t top, std::vector<xcb_window_t>& found) {
  const std::string wmClass = stringProperty(c, top, XCB_ATOM_WM_CLASS);
  // WM_CLASS holds the instance name first and then the class, so this tests how the instance name
  // begins.
  if (wmClass.rfind("pendulumware", 0) == 0)
    found.push_back(top);
  for (xcb_window_t child : children(c, top))
    programWindows(c, child, found);
}

std::string programPath() {
  // A variable that is set but empty counts as not set.
  if (const char* path = std::getenv("PENDULUM_PROGRAM"); path && *path)
    return path;
  return PENDULUM_PROGRAM_BUILT;
}

}  // namespace

std::string TrayDesktop::start() {
  if (std::string failed = startWithoutTray(); !failed.empty())
    return failed;
  return startTray();
}

std::string TrayDesktop::startWithoutTray() {
  return desktop_.start();
}

std::string TrayDesktop::startTray() {
  if (!trayer_.start({"trayer", "--edge", "top", "--align", "right", "--widthtype", "request",
                      "--height", "24", "--SetDockType", "true"},
                     desktop_.childOptions())) {
    return "trayer did not start";
  }
  // A running process is not yet a tray: icons can dock only once it owns the tray selection.
  if (!e2e::waitUntil([&] { return trayOwner().has_value(); }, e2e::kDeadline))
    return "trayer did not become the tray";
  return {};
}

std::optional<xcb_window_t> TrayDesktop::trayOwner() {
  xcb_connection_t* c = probe().connection();
  // In the system tray protocol the owner of this selection is the tray of screen 0.
  const xcb_atom_t selection = probe().atom("_NET_SYSTEM_TRAY_S0");
  auto reply =
      owned(xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr));
  if (!reply || reply->owner == XCB_WINDOW_NONE)
    return std::nullopt;
  return reply->owner;
}

bool TrayDesktop::startProgram() {
  if (!startProgramWithoutWaiting())
    return false;
  // The program asks for its place in the tray just before it starts following activations, and
  // the tray may embed the icon while that launch still runs: an activation then would be the
  // desktop as the program finds it, not one it sees. It answers a ping once its launch is done.
  return e2e::waitUntil([&] { return !program_.running() || trayIcon().has_value(); },
                        e2e::kDeadline) &&
         program_.running() && desktop_.waitUntilProgramCaughtUp();
}

bool TrayDesktop::startProgramWithoutWaiting() {
  e2e::ChildOptions options = desktop_.childOptions();
  // Both folders lie in config_, which lives as long as this object, so a program started again
  // finds the settings of the earlier run.
  options.environment["XDG_CONFIG_HOME"] = config_.file("config");
  options.environment["XDG_RUNTIME_DIR"] = config_.file("runtime");
  // The runtime folder must be open to its owner only. On a second start it already exists, and
  // the failing mkdir does no harm.
  mkdir(config_.file("runtime").c_str(), 0700);
  options.captureOutput = true;
  return program_.start({programPath()}, options);
}

std::optional<xcb_window_t> TrayDesktop::trayIcon() {
  xcb_connection_t* c = probe().connection();
  std::vector<xcb_window_t> found;
  programWindows(c, probe().root(), found);
  for (xcb_window_t w : found) {
    // Embedded: a viewable window of the program inside another client's window.
    auto tree = owned(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr));
    // A window directly under the root is one of the program's own top-level windows, not yet
    // taken in by the tray.
    if (!tree || tree->parent == probe().root() || !viewable(w))
      continue;
    const std::optional<Rect> r = absoluteGeometry(w);
    if (r && r->width <= 48 && r->height <= 48)
      return w;
  }
  return std::nullopt;
}

std::optional<xcb_window_t> TrayDesktop::shownMenu() {
  xcb_connection_t* c = probe().connection();
  for (xcb_window_t w : children(c, probe().root())) {
    auto attributes =
        owned(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr));
    // Menus bypass the window manager through override_redirect, so they stay direct children of
    // the root and no deeper search is needed.
    if (!attributes || !attributes->override_redirect ||
        attributes->map_state != XCB_MAP_STATE_VIEWABLE)
      continue;
    const std::optional<Rect> r = absoluteGeometry(w);
    // The height limit passes over low popups of the program, which are override_redirect as well.
    if (stringProperty(c, w, XCB_ATOM_WM_CLASS).rfind("pendulumware", 0) == 0 && r &&
        r->height > 40)
      return w;
  }
  return std::nullopt;
}

bool TrayDesktop::openTrayMenu() {
  const std::optional<xcb_window_t> icon = trayIcon();
  const std::optional<Rect> where = icon ? absoluteGeometry(*icon) : std::nullopt;
  if (!where)
    return false;
  // Each click lands on the other half of the icon, so two in quick succession are no
  // double-click.
  clickOnLeftHalf_ = !clickOnLeftHalf_;
  // For an icon 24 wide the offsets are 4 and 19. The first click goes left, because the flag
  // starts false and is flipped before use.
  const int x = where->x + (clickOnLeftHalf_ ? where->width / 5 : where->width * 4 / 5);
  desktop_.run(
      {"xdotool", "mousemove", std::to_string(x), std::to_string(where->centreY()), "click", "3"});
  // Keys reach the menu only once it holds the keyboard, a moment after it shows.
  return e2e::waitUntil(
      [&] { return shownMenu().has_value() && probe().keyboardGrabbedElsewhere(); },
      e2e::kDeadline);
}

// Needs a menu that already holds the keyboard, as openTrayMenu leaves it. With downs = 2 one
// xdotool call sends Down, Down, Return. Success means that the menu has gone, not that the chosen
// action has finished.
bool TrayDesktop::chooseRow(int downs) {
  std::vector<std::string> argv = {"xdotool", "key"};
  for (int i = 0; i < downs; ++i)
    argv.push_back("Down");
  argv.push_back("Return");
  return desktop_.run(argv) == 0 &&
         e2e::waitUntil([&] { return !shownMenu().has_value(); }, e2e::kDeadline);
}

std::optional<xcb_window_t> TrayDesktop::preferencesWindow() {
  const std::vector<xcb_window_t> shown = probe().windowsTitled("Pendulumware Preferences");
  // Two windows give nothing, just as none does; preferencesWindowCount tells the cases apart.
  if (shown.size() != 1)
    return std::nullopt;
  return shown[0];
}

int TrayDesktop::preferencesWindowCount() {
  return static_cast<int>(probe().windowsTitled("Pendulumware Preferences").size());
}

std::optional<Rect> TrayDesktop::absoluteGeometry(xcb_window_t window) {
  xcb_connection_t* c = probe().connection();
  auto geometry = owned(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
  // The geometry's own x and y are relative to the parent, which may be the window manager's
  // frame, so the window's origin is translated to root coordinates instead.
  auto origin = owned(xcb_translate_coordinates_reply(
      c, xcb_translate_coordinates(c, window, probe().root(), 0, 0), nullptr));
  if (!geometry || !origin)
    return std::nullopt;
  return Rect{origin->dst_x, origin->dst_y, geometry->width, geometry->height};
}

bool TrayDesktop::viewable(xcb_window_t window) {
  xcb_connection_t* c = probe().connection();
  auto attributes =
      owned(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
  // Viewable is stricter than mapped: every ancestor must be mapped as well.
  return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

std::string TrayDesktop::allowedActions(xcb_window_t window) {
  xcb_connection_t* c = probe().connection();
  auto reply = owned(xcb_get_property_reply(
      c,
      xcb_get_property(c, 0, window, probe().atom("_NET_WM_ALLOWED_ACTIONS"), XCB_ATOM_ATOM, 0, 64),
      nullptr));
  if (!reply)
    return {};
  const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
  std::string names;
  // The length is in bytes and an atom takes four, so 12 bytes are three atoms. Each name is
  // followed by a space, the last one too.
  for (int i = 0; i < xcb_get_property_value_length(reply.get()) / 4; ++i) {
    auto name = owned(xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atoms[i]), nullptr));
    if (name)
      names += std::string(xcb_get_atom_name_name(name.get()),
                           xcb_get_atom_name_name_length(name.get())) +
               " ";
  }
  return names;
}

bool TrayDesktop::isAlert(xcb_window_t window) {
  xcb_connection_t* c = probe().connection();
  auto reply = owned(xcb_get_property_reply(
      c, xcb_get_property(c, 0, window, probe().atom("WM_WINDOW_ROLE"), XCB_ATOM_STRING, 0, 64),
      nullptr));
  if (!reply)
    return false;
  const std::string role(static_cast<const char*>(xcb_get_property_value(reply.get())),
                         xcb_get_property_value_length(reply.get()));
  return role == qtkit::kAlertWindowRole;
}

bool TrayDesktop::programHasChildProcesses() {
  // The fourth field of /proc/PID/stat is the parent's number; the second, the command in
  // parentheses, may hold spaces and parentheses of its own.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string stat = e2e::readFile(entry.path() / "stat");
    const size_t afterCommand = stat.rfind(')');
    if (afterCommand == std::string::npos)
      continue;
    std::istringstream fields(stat.substr(afterCommand + 1));
    std::string state;
    pid_t parent = 0;
    if (fields >> state >> parent && parent == program_.pid())
      return true;
  }
  return false;
}

bool TrayDesktop::clickInWindow(xcb_window_t window, int x, int y) {
  const std::optional<Rect> where = absoluteGeometry(window);
  if (!where)
    return false;
  // For a window at (100, 50), the point (340, 154) is clicked at (440, 204) on the screen. True
  // means only that xdotool succeeded; callers wait for the effect themselves.
  return desktop_.run({"xdotool", "mousemove", std::to_string(where->x + x),
                       std::to_string(where->y + y), "click", "1"}) == 0;
}

bool TrayDesktop::press(const std::string& keys) {
  // The program has handled every earlier activation and key when these keys go out.
  return desktop_.waitUntilProgramCaughtUp() && desktop_.run({"xdotool", "key", keys}) == 0;
}

std::string TrayDesktop::settingsText() {
  const std::filesystem::path folder = config_.path() / "config";
  std::error_code error;
  std::string text;
  // With the error code, a folder that does not exist yet gives an empty range and so an empty
  // text, not an exception.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error)) {
    if (entry.is_regular_file() && entry.path().extension() == ".ini")
      text += e2e::readFile(entry.path());
  }
  return text;
}

// Must stay in step with the XDG_CONFIG_HOME given to the program. The path is returned whether or
// not the entry exists.
std::string TrayDesktop::autostartEntryPath() const {
  return config_.file("config") + "/autostart/pendulumware.desktop";
}

}  // namespace ui_e2e
