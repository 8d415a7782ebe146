// The desktop around the program fails: the X server dies, the window manager is replaced, the
// tray host comes late or restarts.

#include <signal.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <functional>

#include "tests/faults/program_on_private_desktop.h"

namespace faults {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// Splits at newlines and drops empty lines; a last line without a newline still counts. "a\n\nb"
// gives "a" and "b".
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos)
      end = text.size();
    if (end > start)
      lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

class DesktopFails : public ProgramOnPrivateDesktop {};

TEST_F(DesktopFails, ProgramLeavesPromptlyWhenTheXServerDies) {
  const e2e::SampleClient a = desktop.startXlogo();
  const e2e::SampleClient b = desktop.startXlogo();
  ASSERT_TRUE(startProgram());
  ASSERT_TRUE(toggleWorks(a.window, b.window));
  const std::vector<pid_t> servers = childProcessesNamed("Xvfb");
  ASSERT_EQ(servers.size(), 1u);
  // Remembers where the output stood, so that only what is written after the kill is counted as
  // the farewell.
  const size_t writtenBefore = programErrors().size();

  // SIGKILL cannot be caught, so the server says no goodbye: its clients just find their
  // connections closed.
  ASSERT_EQ(kill(servers.front(), SIGKILL), 0);
  // The sanitizers slow the exit itself, not the noticing.
  const milliseconds allowed(underAddressSanitizer() ? 3000 : 1000);
  int signalled = 0;
  const std::optional<int> status = program.waitForExit(allowed, &signalled);
  ASSERT_EQ(signalled, 0) << "ended by signal " << signalled;
  ASSERT_TRUE(status) << "still running " << allowed.count() << " ms after the server died";
  // Losing the server has to show as a failure in the exit status, yet as an ordinary exit and not
  // a death by signal.
  EXPECT_NE(*status, 0);
  const std::string farewell = programErrors().substr(writtenBefore);
  EXPECT_EQ(linesOf(farewell).size(), 1u) << farewell;
}

TEST_F(DesktopFails, TrackingAndSwitchingResumeUnderANewWindowManager) {
  const e2e::SampleClient a = desktop.startXlogo();
  const e2e::SampleClient b = desktop.startXlogo();
  ASSERT_TRUE(startProgram());
  ASSERT_TRUE(toggleWorks(a.window, b.window));

  const std::vector<pid_t> managers = childProcessesNamed("openbox");
  ASSERT_EQ(managers.size(), 1u);
  ASSERT_EQ(kill(managers.front(), SIGKILL), 0);
  e2e::XProbe& probe = desktop.probe();
  // The old manager must be seen gone first, or the wait below could be satisfied by what it left
  // behind.
  ASSERT_TRUE(e2e::waitUntil([&] { return !probe.supportingWmCheck(); }, e2e::kDeadline));
  e2e::ChildProcess replacement;
  ASSERT_TRUE(replacement.start({"openbox", "--sm-disable"}, desktop.childOptions()));
  ASSERT_TRUE(e2e::waitUntil(
      [&] {
        if (!probe.supportingWmCheck())
          return false;
        // Both windows have to be listed by the new manager before the test asks for them to be
        // activated.
        const std::vector<xcb_window_t> managed = probe.clientList();
        return std::count(managed.begin(), managed.end(), a.window) &&
               std::count(managed.begin(), managed.end(), b.window);
      },
      e2e::kDeadline));

  // Activating A and then B sets the order the presses rely on: the first goes back to A, the
  // second returns to B.
  ASSERT_TRUE(activate(a.window));
  ASSERT_TRUE(activate(b.window));
  EXPECT_TRUE(pressLandsOn(a.window));
  EXPECT_TRUE(pressLandsOn(b.window));
  EXPECT_EQ(programErrors(), "");
  replacement.stop();
}

// The tray host's window holds, somewhere below it, a window of the program: the icon.
bool iconEmbeddedIn(e2e::XProbe& probe, xcb_window_t host, pid_t program) {
  // Walks the tree with a stack of its own, at any depth, since the icon need not be a direct
  // child of the host. The host itself is not tested.
  std::vector<xcb_window_t> pending{host};
  while (!pending.empty()) {
    const xcb_window_t w = pending.back();
    pending.pop_back();
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(probe.connection(), xcb_query_tree(probe.connection(), w), nullptr);
    // A window can vanish between being listed and being queried; it is skipped and the walk goes
    // on.
    if (!tree)
      continue;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
      if (probe.pidOf(children[i]) == program) {
        // The children array lies inside the reply, so the reply is freed only once the array is
        // no longer needed, here and after the loop.
        std::free(tree);
        return true;
      }
      pending.push_back(children[i]);
    }
    std::free(tree);
  }
  return false;
}

TEST_F(DesktopFails, TheIconAppearsInALateTrayHostAndComesBackAfterItRestarts) {
  ASSERT_TRUE(startProgram());
  // The program is already running when the first host starts, which makes that one late; the
  // second run starts a new host after the first was stopped.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run == 0 ? "a tray host that starts late" : "the tray host restarted");
    const e2e::SampleClient tray = desktop.startClient({"trayer", "--edge", "top"});
    ASSERT_NE(tray.window, XCB_WINDOW_NONE);
    // The tree is walked anew at each try, because the icon is embedded some time after the host's
    // window appears.
    EXPECT_TRUE(
        e2e::waitUntil([&] { return iconEmbeddedIn(desktop.probe(), tray.window, program.pid()); },
                       e2e::kDeadline));
    // Ends this host so that the next run has to embed the icon in a different one, with the same
    // program still running.
    tray.process->stop();
  }
  EXPECT_TRUE(program.running());
  EXPECT_EQ(programErrors(), "");
}

}  // namespace
}  // namespace faults
