// platform::desktop() for the program: the desktop of the session it was started in (or the one
// PENDULUMWARE_DESKTOP chooses), opened at the first call and kept until the process ends. The
// desktops this build has, each with what it needs of the session and how it is made.

#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/control/terminal_text.h"
#include "platform/desktop.h"
#include "platform/gnome/gnome_desktop.h"
#include "platform/qt/program_identity.h"
#include "platform/qt/ui/application.h"
#include "platform/session/desktop_choice.h"
#include "platform/wlroots/foreign_toplevels.h"
#include "platform/wlroots/wlroots_desktop.h"
#ifdef PENDULUM_KDE_DESKTOP
#include "platform/kde/kde_desktop.h"
#endif
#include "platform/x11/x11_desktop.h"
#ifdef PENDULUM_SWAY_DESKTOP
#include "platform/sway/sway_desktop.h"
#endif

namespace {

using session::DesktopKind;
using session::SessionFacts;
using Missing = std::optional<std::string>;

// How long a compositor has to say what it offers: one that takes longer is hung, and the
// program must not hang with it.
constexpr std::chrono::seconds kCompositorPatience{5};

struct Backend {
  DesktopKind kind;
  // Nothing when the desktop can start in this session; otherwise what it lacks.
  Missing (*missing)(const SessionFacts& session);
  // Null when this build has no such desktop.
  std::unique_ptr<platform::Desktop> (*create)();
};

Missing x11Missing(const SessionFacts& session) {
  if (session.x11Display.empty())
    return "DISPLAY is not set";
  xcb_connection_t* probe = xcb_connect(nullptr, nullptr);
  const bool reachable = !xcb_connection_has_error(probe);
  xcb_disconnect(probe);
  if (reachable)
    return std::nullopt;
  return "cannot connect to the X display " + session.x11Display;
}

Missing waylandMissing(const SessionFacts&) {
  return qtkit::waylandCompositorMissing();
}

[[maybe_unused]] Missing swayMissing(const SessionFacts& session) {
  if (session.swaySocket.empty())
    return "SWAYSOCK is not set";
  return waylandMissing(session);
}

Missing wlrootsMissing(const SessionFacts& session) {
  // libwayland would take a connection the compositor handed over for the question, and leave
  // Qt without it.
  if (std::getenv("WAYLAND_SOCKET"))
    return "the compositor handed over its connection (WAYLAND_SOCKET), which asking it would use";
  return wlroots::ForeignToplevels::missingAt(session.waylandDisplay, kCompositorPatience);
}

[[maybe_unused]] Missing notInThisBuild(const SessionFacts&) {
  return "this build has no such desktop";
}

template <typename T>
std::unique_ptr<platform::Desktop> make() {
  return std::make_unique<T>();
}

// In the order of session::kDesktopNames.
const Backend kBackends[] = {
    {DesktopKind::X11, x11Missing, make<x11::X11Desktop>},
#ifdef PENDULUM_KDE_DESKTOP
    {DesktopKind::Kde, waylandMissing, make<kde::KdeDesktop>},
#else
    {DesktopKind::Kde, notInThisBuild, nullptr},
#endif
#ifdef PENDULUM_SWAY_DESKTOP
    {DesktopKind::Sway, swayMissing, make<sway::SwayDesktop>},
#else
    {DesktopKind::Sway, notInThisBuild, nullptr},
#endif
    {DesktopKind::Wlroots, wlrootsMissing, make<wlroots::WlrootsDesktop>},
    {DesktopKind::Gnome, waylandMissing, make<gnome::GnomeDesktop>},
};

const Backend& backendOf(DesktopKind kind) {
  for (const Backend& backend : kBackends) {
    if (backend.kind == kind)
      return backend;
  }
  return kBackends[0];
}

std::unique_ptr<platform::Desktop> openSessionDesktop() {
  const SessionFacts facts = session::sessionFromEnvironment();
  const session::DesktopChoice choice = session::chooseDesktop(
      facts, {.missing = [&](DesktopKind kind) { return backendOf(kind).missing(facts); }});
  if (!choice.line.empty())
    std::fprintf(stderr, "%s: %s\n", qtkit::kProgramFileName,
                 control::terminalText(choice.line, 1000).c_str());
  if (!choice.desktop)
    std::exit(EXIT_FAILURE);
  // A session that names a desktop this build lacks (KDE, sway) is served through its Xwayland.
  const Backend& chosen = backendOf(*choice.desktop);
  return chosen.create ? chosen.create() : backendOf(DesktopKind::X11).create();
}

}  // namespace

namespace platform {

Desktop& desktop() {
  // Never destroyed: the program's single instances use it up to the process's very end.
  static Desktop* const chosen = openSessionDesktop().release();
  return *chosen;
}

}  // namespace platform
