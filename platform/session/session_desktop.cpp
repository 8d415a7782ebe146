// platform::desktop() for the program: the desktop of the session it was started in, opened at
// the first call and kept until the process ends.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/desktop.h"
#include "platform/gnome/gnome_desktop.h"
#include "platform/qt/program_identity.h"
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

std::unique_ptr<platform::Desktop> openDesktop(session::DesktopKind kind) {
  switch (kind) {
    case session::DesktopKind::Sway:
#ifdef PENDULUM_SWAY_DESKTOP
      return std::make_unique<sway::SwayDesktop>();
#else
      // Built without it: sway runs X11 programs through Xwayland.
      break;
#endif
    case session::DesktopKind::X11:
      break;
    case session::DesktopKind::Gnome:
      return std::make_unique<gnome::GnomeDesktop>();
    case session::DesktopKind::Wlroots:
      return std::make_unique<wlroots::WlrootsDesktop>();
    case session::DesktopKind::Kde:
#ifdef PENDULUM_KDE_DESKTOP
      return std::make_unique<kde::KdeDesktop>();
#else
      // Built without it: KWin's Xwayland serves the X11 desktop.
      break;
#endif
  }
  return std::make_unique<x11::X11Desktop>();
}

// How long the compositor of a session that names no desktop has to say what it offers: one
// that takes longer is hung, and the program must not hang with it.
constexpr std::chrono::seconds kCompositorPatience{5};

std::unique_ptr<platform::Desktop> openSessionDesktop() {
  const session::SessionFacts facts = session::sessionFromEnvironment();
  const session::DesktopChoice choice = session::chooseDesktop(
      facts, {.toplevelsMissing = [&] {
        return wlroots::ForeignToplevels::missingAt(facts.waylandDisplay, kCompositorPatience);
      }});
  if (!choice.line.empty())
    std::fprintf(stderr, "%s: %s\n", qtkit::kProgramFileName, choice.line.c_str());
  if (!choice.desktop)
    std::exit(EXIT_FAILURE);
  return openDesktop(*choice.desktop);
}

}  // namespace

namespace platform {

Desktop& desktop() {
  // Never destroyed: the program's single instances use it up to the process's very end.
  static Desktop* const chosen = openSessionDesktop().release();
  return *chosen;
}

}  // namespace platform
