// A flood of Toggle calls on the session bus, as any client of the session can send: what it
// costs the running program and the window manager. The program runs on the private desktop
// (Xvfb and openbox) with a private session bus; one connection sends every call before it reads
// an answer. Printed: how long the answers took, how long the window manager and the program
// were busy with what the calls set off, how often the active window changed (each switch
// changes it at least once), and the program's resident memory before, after one flood and after
// a second one, each a second after the flood.
// Usage: toggle_flood_bench <program> [calls]
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_desktop.h"
#include "tests/control/bus_caller.h"
#include "tests/support/private_bus.h"

namespace {

using Clock = std::chrono::steady_clock;

// One of the process's memory figures in KiB (VmRSS: resident now, VmHWM: the most it was),
// from the kernel's status lines; -1 when unknown.
long memoryKiB(pid_t pid, const std::string& figure) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(figure + ":", 0) == 0)
      return std::atol(line.c_str() + figure.size() + 1);
  }
  return -1;
}

// Counts the changes of the root window's _NET_ACTIVE_WINDOW on a connection of its own.
class ActiveWindowChanges {
 public:
  explicit ActiveWindowChanges(const std::string& display) {
    c_ = xcb_connect(display.c_str(), nullptr);
    const char* name = "_NET_ACTIVE_WINDOW";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, std::strlen(name), name), nullptr);
    atom_ = atom ? atom->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(atom);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c_, root, XCB_CW_EVENT_MASK, &mask);
    std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
  }
  ~ActiveWindowChanges() { xcb_disconnect(c_); }

  // The changes the server has sent so far (a round trip makes sure of every one before it).
  long countSoFar() {
    std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
      if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY &&
          reinterpret_cast<xcb_property_notify_event_t*>(event)->atom == atom_)
        ++count_;
      std::free(event);
    }
    return count_;
  }

 private:
  xcb_connection_t* c_ = nullptr;
  xcb_atom_t atom_ = XCB_ATOM_NONE;
  long count_ = 0;
};

struct Flood {
  double seconds = 0;
  double secondsToCatchUp = 0;
  size_t answered = 0;
  long changes = 0;
  long residentAfter = 0;
  long residentPeak = 0;
};

Flood flood(bench::BenchDesktop& bench, control_test::BusCaller& caller, ActiveWindowChanges& seen,
            size_t calls) {
  const std::vector<control_test::Call> toggles(
      calls,
      control_test::Call{.interface = "io.github.pendulumware.Pendulumware", .member = "Toggle"});
  Flood result;
  const long before = seen.countSoFar();
  const Clock::time_point start = Clock::now();
  const std::vector<control_test::Answer> answers = caller.burst(toggles, std::chrono::minutes(5));
  result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  for (const control_test::Answer& answer : answers)
    result.answered += answer.arrived && answer.errorName.empty();
  // Whatever the calls set off is over once the program has caught up and the window manager
  // has handled what it was sent.
  bench.desktop().waitUntilProgramCaughtUp();
  bench.desktop().probe().waitUntilWindowManagerSettled(std::chrono::minutes(5));
  bench.desktop().waitUntilProgramCaughtUp();
  result.secondsToCatchUp = std::chrono::duration<double>(Clock::now() - start).count();
  result.changes = seen.countSoFar() - before;
  // The memory is read once the session has been quiet for a while, as a user's would be after a
  // flood; the program gives back what a flood passed through once it is over.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  result.residentAfter = memoryKiB(bench.program().pid(), "VmRSS");
  result.residentPeak = memoryKiB(bench.program().pid(), "VmHWM");
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <program> [calls]\n", argv[0]);
    return 2;
  }
  const std::string program = argv[1];
  const size_t calls = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 100000;
  test_support::PrivateBus bus;
  if (bus.address().empty()) {
    std::fprintf(stderr, "toggle_flood_bench: dbus-daemon did not start\n");
    return 1;
  }
  setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
  bench::BenchDesktop bench;
  const e2e::SampleClient a = bench.desktop().startXlogo();
  const e2e::SampleClient b = bench.desktop().startXlogo();
  bench.startProgram(program);
  if (a.window == XCB_WINDOW_NONE || b.window == XCB_WINDOW_NONE ||
      !bench.warmUpToggle(a.window, b.window)) {
    std::fprintf(stderr, "toggle_flood_bench: the shortcut does not switch\n");
    return 1;
  }
  control_test::BusCaller caller(bus.address());
  ActiveWindowChanges seen(bench.desktop().display());
  // A small flood first: the program's caches and the allocator's are filled by then.
  flood(bench, caller, seen, 100);
  const long residentBefore = memoryKiB(bench.program().pid(), "VmRSS");
  const Flood first = flood(bench, caller, seen, calls);
  const Flood second = flood(bench, caller, seen, calls);

  std::printf(
      "| flood | calls | answered | s to the last answer | s until the window manager and "
      "the program are done | active window changes | resident memory after | peak so far |\n"
      "|---|---|---|---|---|---|---|---|\n");
  std::printf("| (before) | | | | | | %ld KiB | |\n", residentBefore);
  const Flood* floods[] = {&first, &second};
  for (int i = 0; i < 2; ++i) {
    const Flood& f = *floods[i];
    std::printf("| %d | %zu | %zu | %.2f | %.2f | %ld | %ld KiB (%+ld) | %ld KiB |\n", i + 1, calls,
                f.answered, f.seconds, f.secondsToCatchUp, f.changes, f.residentAfter,
                f.residentAfter - residentBefore, f.residentPeak);
  }
  return first.answered == calls && second.answered == calls ? 0 : 1;
}
