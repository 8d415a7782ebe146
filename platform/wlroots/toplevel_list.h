#pragma once
// What the compositor has told about its toplevel windows, kept in the shape the program asks
// for. Plain C++: the Wayland side (foreign_toplevels.cpp) feeds it one `done` batch at a time.
//
// The foreign-toplevel protocol names no process and keeps no stacking order, so:
// - an application is its app_id, and stands in the program's lists under a process identity
//   of its own (see kFirstStandInPid);
// - windows are ordered by activation: the most recently activated first; windows never
//   activated come after those, newest first.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/windows.h"

namespace wlroots {

// Stand-in process identities are handed out from here up, one for each app_id, for as long
// as the connection lasts. They are far above any real pid (Linux caps pid_max at 2^22), so a
// stand-in never names a running process, and positive, so one that reached kill(2) by mistake
// would name no process group (a negative pid does, and -1 names every process).
constexpr platform::ProcessId kFirstStandInPid = 0x40000000;

// The facts of one toplevel as of its latest `done`.
struct ToplevelFacts {
  std::optional<std::string> appId;  // nothing until the compositor sends one
  std::string title;
  bool activated = false;
  bool minimized = false;
};

class ToplevelList {
 public:
  // How many app_ids are remembered at most, beyond those with a window open: past that, the
  // stand-ins of applications with no window left are forgotten (a client that invents app ids
  // cannot make the table grow without end). A forgotten app that opens a window again gets a
  // new stand-in.
  static constexpr size_t kRememberedApplications = 1024;

  // Takes in a toplevel's facts at its `done`: a new window joins the list, a known one is
  // updated. Becoming activated puts it in front.
  void update(platform::WindowNumber window, const ToplevelFacts& facts);
  // The window has closed.
  void remove(platform::WindowNumber window);
  // Every window is gone (the compositor vanished or stopped telling).
  void clear();

  // Front to back: every window at layer 0, on screen unless minimised.
  std::vector<platform::ListedWindow> windowList() const;
  // The application's windows, front first.
  std::vector<platform::WindowNumber> processWindows(platform::ProcessId pid) const;
  bool contains(platform::WindowNumber window) const;
  // The stand-in of the application with this app_id; nothing for an app_id not seen (or
  // forgotten).
  std::optional<platform::ProcessId> standInOf(const std::string& appId) const;
  // The window's facts as of its latest `done`; nothing for a window not in the list.
  std::optional<ToplevelFacts> facts(platform::WindowNumber window) const;
  // Puts the window in front of its application's other windows, leaving the other
  // applications' windows where they are (an activation request was sent for it and its
  // activation is on the way).
  void raiseWithinApplication(platform::WindowNumber window);

  // The windows that became the activated one since the last call, oldest first, each with its
  // application: one each time another window is activated (another window of the same
  // application too), and one when the activated window moves to another application (a new
  // app_id). A moment with no window activated changes nothing: the window activated before it
  // coming back is no change.
  std::vector<platform::Activation> takeActivations();

 private:
  struct Toplevel {
    ToplevelFacts facts;
    platform::ProcessId pid = 0;
    bool everActivated = false;
  };
  platform::ProcessId standInFor(const std::optional<std::string>& appId);
  platform::ProcessId nextStandIn();
  bool standInInUse(platform::ProcessId pid) const;
  void forgetApplicationsWithoutWindows();
  void moveToFront(platform::WindowNumber window);
  void noteActivatedWindow();

  std::map<platform::WindowNumber, Toplevel> toplevels_;
  std::vector<platform::WindowNumber> order_;  // front to back
  std::map<std::string, platform::ProcessId> standIns_;
  platform::ProcessId lastStandIn_ = kFirstStandInPid - 1;
  bool cameRound_ = false;
  std::optional<platform::WindowNumber> activated_;
  // The window and application of the latest report.
  std::optional<std::pair<platform::WindowNumber, platform::ProcessId>> lastReported_;
  std::vector<platform::Activation> activations_;
};

}  // namespace wlroots
