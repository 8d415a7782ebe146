// Other clients of the display attack the running program: floods of client messages to its
// windows, and a client that takes the program's claim on the display.

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>

#include "tests/faults/program_on_private_desktop.h"

namespace faults {
namespace {

// Enough to have cost the program hundreds of megabytes when each message left work behind, and
// sent in a second or less.
constexpr int kFloodMessages = 1000000;
// What the program may hold on to once it has handled a flood. While the flood lasts, Qt holds
// the events it has read ahead of the program (the peak, printed); they are given back after.
constexpr long kAllowedGrowthKiB = 16 * 1024;

// A figure of /proc/<pid>/status in KiB ("VmHWM", "VmRSS"); 0 when it cannot be read.
long statusKiB(pid_t pid, const std::string& key) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string word;
  while (status >> word) {
    if (word == key + ":") {
      long kib = 0;
      status >> kib;
      return kib;
    }
    status.ignore(1 << 16, '\n');
  }
  return 0;
}

// Every window of `pid` below `top`, at any depth (the tray icon sits inside its host).
std::vector<xcb_window_t> windowsOf(e2e::XProbe& probe, xcb_window_t top, pid_t pid) {
  std::vector<xcb_window_t> found;
  std::vector<xcb_window_t> pending{top};
  while (!pending.empty()) {
    const xcb_window_t w = pending.back();
    pending.pop_back();
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(probe.connection(), xcb_query_tree(probe.connection(), w), nullptr);
    if (!tree)
      continue;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
      if (probe.pidOf(children[i]) == pid)
        found.push_back(children[i]);
      pending.push_back(children[i]);
    }
    std::free(tree);
  }
  return found;
}

struct Flood {
  const char* name;
  const char* kind;    // as client_message_flood names it
  bool toEveryWindow;  // else only to the window that holds the claim
};

void PrintTo(const Flood& flood, std::ostream* out) {
  *out << flood.name;
}

class ClientMessageFlood : public ProgramOnPrivateDesktop,
                           public ::testing::WithParamInterface<Flood> {};

TEST_P(ClientMessageFlood, MemoryComesBackThePressInItSwitchesAndNothingIsLogged) {
  const Flood& flood = GetParam();
  const e2e::SampleClient tray = desktop.startClient({"trayer", "--edge", "top"});
  const e2e::SampleClient a = desktop.startXlogo();
  const e2e::SampleClient b = desktop.startXlogo();
  ASSERT_NE(tray.window, XCB_WINDOW_NONE);
  ASSERT_TRUE(startProgram());
  ASSERT_TRUE(toggleWorks(a.window, b.window));
  e2e::XProbe& probe = desktop.probe();
  const xcb_window_t claim = probe.selectionOwner("_PENDULUMWARE_S0");
  ASSERT_NE(claim, XCB_WINDOW_NONE);
  std::vector<xcb_window_t> targets{claim};
  if (flood.toEveryWindow) {
    // The tray icon is a window of Qt's, which would speak up about messages it does not know.
    ASSERT_TRUE(e2e::waitUntil(
        [&] { return !windowsOf(probe, tray.window, program.pid()).empty(); }, e2e::kDeadline));
    targets = windowsOf(probe, probe.root(), program.pid());
  }
  ASSERT_TRUE(programCaughtUp());
  const long residentBefore = statusKiB(program.pid(), "VmRSS");
  const long peakBefore = statusKiB(program.pid(), "VmHWM");
  ASSERT_GT(residentBefore, 0);

  std::vector<std::string> argv{PENDULUM_CLIENT_MESSAGE_FLOOD, flood.kind,
                                std::to_string(kFloodMessages)};
  for (xcb_window_t w : targets)
    argv.push_back(std::to_string(w));
  e2e::ChildProcess flooder;
  ASSERT_TRUE(flooder.start(argv, desktop.childOptions()));
  EXPECT_EQ(flooder.waitForExit(e2e::kDeadline), 0) << "the flood went out";
  // The press halfway through the flood switches back, and the program answers a ping after it.
  EXPECT_TRUE(waitForActive(b.window)) << "the press in the flood switched";
  ASSERT_TRUE(programCaughtUp());

  const long peakAfter = statusKiB(program.pid(), "VmHWM");
  const long residentAfter = statusKiB(program.pid(), "VmRSS");
  std::printf(
      "%s, %d messages: resident %ld KiB before, %ld KiB after; peak %ld KiB before, "
      "%ld KiB after\n",
      flood.name, kFloodMessages, residentBefore, residentAfter, peakBefore, peakAfter);
  RecordProperty("residentGrowthKiB", std::to_string(residentAfter - residentBefore));
  RecordProperty("peakGrowthKiB", std::to_string(peakAfter - peakBefore));
  // The sanitizer's allocator keeps freed blocks in quarantine; its figures say nothing.
  if (!underAddressSanitizer()) {
    EXPECT_LE(residentAfter - residentBefore, kAllowedGrowthKiB);
  }
  EXPECT_TRUE(program.running());
  EXPECT_EQ(programErrors(), "") << "a flood leaves nothing in the user's log";
  // The flood did not take the shortcut along.
  EXPECT_TRUE(pressLandsOn(a.window));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ClientMessageFlood,
    ::testing::Values(Flood{"PingsToTheClaim", "ping", false},
                      Flood{"MessagesNobodyUsesToEveryWindow", "unknown", true},
                      Flood{"UnknownProtocolsToEveryWindow", "protocols", true}),
    [](const ::testing::TestParamInfo<Flood>& info) { return std::string(info.param.name); });

class LostClaim : public ProgramOnPrivateDesktop {};

TEST_F(LostClaim, AnotherClientTakingTheDisplaySendsTheProgramAwayWithOneLine) {
  const e2e::SampleClient a = desktop.startXlogo();
  const e2e::SampleClient b = desktop.startXlogo();
  ASSERT_TRUE(startProgram());
  ASSERT_TRUE(toggleWorks(a.window, b.window));
  e2e::XProbe& probe = desktop.probe();
  const size_t writtenBefore = programErrors().size();

  // Whoever sets the selection owner takes it, as a new manager replacing the old one does.
  const xcb_window_t taker = probe.createWindow("taker", getpid());
  xcb_set_selection_owner(probe.connection(), taker, probe.atom("_PENDULUMWARE_S0"),
                          XCB_CURRENT_TIME);
  probe.sync();
  ASSERT_EQ(probe.selectionOwner("_PENDULUMWARE_S0"), taker);

  int signalled = 0;
  const std::optional<int> status = program.waitForExit(e2e::kDeadline, &signalled);
  ASSERT_EQ(signalled, 0) << "ended by signal " << signalled;
  ASSERT_TRUE(status) << "still running after it lost the display";
  EXPECT_EQ(*status, 0);
  const std::string farewell = programErrors().substr(writtenBefore);
  EXPECT_EQ(std::count(farewell.begin(), farewell.end(), '\n'), 1) << farewell;
  // Gone with its grab: the shortcut is free for whoever runs now.
  EXPECT_TRUE(probe.grabKey(kWKey, XCB_MOD_MASK_CONTROL));
  EXPECT_EQ(probe.selectionOwner("_PENDULUMWARE_S0"), taker);
}

}  // namespace
}  // namespace faults
