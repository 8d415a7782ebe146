#include "platform/session/desktop_choice.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

#include "platform/control/terminal_text.h"
#include "platform/wlroots/desktop_names.h"

namespace session {

namespace {

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// XDG_CURRENT_DESKTOP is a colon-separated list, most specific first: "ubuntu:GNOME".
bool listsDesktop(const std::string& currentDesktop, std::string_view name) {
  size_t start = 0;
  while (start <= currentDesktop.size()) {
    const size_t end = std::min(currentDesktop.find(':', start), currentDesktop.size());
    if (std::string_view(currentDesktop).substr(start, end - start) == name)
      return true;
    start = end + 1;
  }
  return false;
}

std::string_view nameOf(DesktopKind kind) {
  for (const DesktopName& known : kDesktopNames) {
    if (known.kind == kind)
      return known.name;
  }
  return {};
}

std::string choices() {
  std::string listed;
  for (const DesktopName& known : kDesktopNames)
    listed.append(listed.empty() ? "" : ", ").append(known.name);
  return "the choices are " + listed;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  return text;
}

std::optional<DesktopKind> kindNamed(std::string_view name) {
  for (const DesktopName& known : kDesktopNames) {
    if (std::equal(name.begin(), name.end(), known.name.begin(), known.name.end(),
                   [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; }))
      return known.kind;
  }
  return std::nullopt;
}

// The user's list, tried in order.
DesktopChoice userChoice(const std::string& list, const SessionQuestions& questions) {
  const std::string said = "PENDULUMWARE_DESKTOP=" + control::terminalText(list);
  std::vector<DesktopKind> named;
  for (size_t start = 0; start <= list.size();) {
    const size_t end = std::min(list.find(',', start), list.size());
    const std::string_view name = trimmed(std::string_view(list).substr(start, end - start));
    start = end + 1;
    if (name.empty())
      continue;
    const std::optional<DesktopKind> kind = kindNamed(name);
    if (!kind)
      return {std::nullopt,
              said + ": \"" + control::terminalText(name) + "\" is no desktop; " + choices()};
    named.push_back(*kind);
  }
  std::string lacking;
  for (const DesktopKind kind : named) {
    const std::optional<std::string> missing = questions.missing(kind);
    if (!missing)
      return {kind, ""};
    lacking.append(lacking.empty() ? "" : "; ")
        .append(nameOf(kind))
        .append(" cannot start here (")
        .append(*missing)
        .append(")");
  }
  return {std::nullopt, said + ": " + lacking + "; " + choices()};
}

// The desktop the session names for itself; nothing for a Wayland session that names none the
// program knows. Without Wayland, X11.
std::optional<DesktopKind> namedDesktop(const SessionFacts& session) {
  // A SWAYSOCK left over in an X11 session (started from a sway terminal) names no compositor
  // the program's windows could appear on.
  if (session.waylandDisplay.empty())
    return DesktopKind::X11;
  if (!session.swaySocket.empty())
    return DesktopKind::Sway;
  // Before GNOME: Phosh's session lists GNOME as well, and phoc is no GNOME Shell.
  if (wlroots::namesWlrootsCompositor(session.currentDesktop))
    return DesktopKind::Wlroots;
  if (listsDesktop(session.currentDesktop, "GNOME"))
    return DesktopKind::Gnome;
  if (listsDesktop(session.currentDesktop, "KDE"))
    return DesktopKind::Kde;
  return std::nullopt;
}

}  // namespace

SessionFacts sessionFromEnvironment() {
  return {environment("WAYLAND_DISPLAY"), environment("DISPLAY"),
          environment("XDG_CURRENT_DESKTOP"), environment("SWAYSOCK"),
          environment("PENDULUMWARE_DESKTOP")};
}

DesktopChoice chooseDesktop(const SessionFacts& session, const SessionQuestions& questions) {
  // Blank is no choice: the session's word holds.
  if (!trimmed(std::string_view(session.chosenByUser)).empty())
    return userChoice(session.chosenByUser, questions);
  if (const std::optional<DesktopKind> named = namedDesktop(session))
    return {*named, ""};
  // A compositor started by hand (labwc, wayfire, river) may name itself nowhere: what it
  // offers tells.
  const std::optional<std::string> missing = questions.missing(DesktopKind::Wlroots);
  if (!missing)
    return {DesktopKind::Wlroots, ""};
  if (!session.x11Display.empty())
    return {DesktopKind::X11, *missing + ": working through the X display " + session.x11Display +
                                  ", where only the windows of X11 programs can be seen"};
  return {std::nullopt, *missing +
                            ", and there is no X display (DISPLAY is not set): no window can be "
                            "seen; PENDULUMWARE_DESKTOP chooses a desktop, " +
                            choices()};
}

}  // namespace session
