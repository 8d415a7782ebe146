// How fast the GNOME desktop hears of what it asked for, on a private headless GNOME Shell with
// the program's extension: a window's activation until it is reported, a window list, a key
// pressed through mutter's remote-desktop interface until the hot key's callback, and a key cap
// on the Shell's layout. Then the whole program's shortcut beside mutter's own switch-windows
// keybinding, pressed in turn in one session, in each of the program's two modes: these are the
// hops of the first table added up. Prints tables with the load average; not a test.
// Usage: gnome_bench [samples, 200 unless given] [program, the one built here unless given]
#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bench/sample_stats.h"
#include "platform/virtual_key_codes.h"
#include "tests/gnome/headless_shell.h"
#include "tests/gnome/program_window_system.h"
#include "tests/gnome/remote_keyboard.h"
#include "tests/support/event_loop_wait.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace key = gnome_test::key;

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Session {
  gnome_test::HeadlessShell shell;
  gnome_test::ProgramWindowSystem system{shell.busAddress()};
  pid_t first = 0;
  pid_t second = 0;
  std::vector<pid_t> reports;
};

// Each sample brings the other application forward; the clock runs from `activate`, which
// gets the application and the window to activate, to the report.
std::vector<double> activations(
    Session& s, int samples, const std::function<bool(pid_t, platform::WindowNumber)>& activate) {
  std::vector<double> times;
  for (int i = 0; i < samples; ++i) {
    const pid_t target = i % 2 == 0 ? s.first : s.second;
    const std::vector<platform::WindowNumber> windows = s.system.processWindows(target);
    const size_t before = s.reports.size();
    const Clock::time_point start = Clock::now();
    if (windows.empty() || !activate(target, windows.front()) ||
        !s.shell.probe().waitUntil([&] { return s.reports.size() > before; }) ||
        s.reports.back() != target) {
      std::fprintf(stderr, "gnome_bench: activation %d was not reported\n", i);
      return {};
    }
    times.push_back(millisecondsSince(start));
  }
  return times;
}

// With Control held, from the press of W to the callback.
std::vector<double> keyPresses(Session& s, int samples) {
  gnome_test::RemoteKeyboard keyboard(s.shell.probe().bus());
  int presses = 0;
  const auto registration = s.system.registerHotKey({vk::W, platform::kCtrl}, [&] { ++presses; });
  if (!keyboard.started() || !registration.accepted() || !keyboard.send(key::kLeftControl, true)) {
    std::fprintf(stderr, "gnome_bench: no remote keyboard or no hot key (%s)\n",
                 registration.refusal.c_str());
    return {};
  }
  std::vector<double> times;
  for (int i = 0; i < samples; ++i) {
    const int before = presses;
    const Clock::time_point start = Clock::now();
    if (!keyboard.send(key::kW, true) ||
        !s.shell.probe().waitUntil([&] { return presses > before; })) {
      std::fprintf(stderr, "gnome_bench: press %d was not delivered\n", i);
      return {};
    }
    times.push_back(millisecondsSince(start));
    keyboard.send(key::kW, false);
  }
  keyboard.send(key::kLeftControl, false);
  return times;
}

// One key cap: the Shell's layout asked over the bus, the keymap compiled for its names. The
// first sample compiles it; the others find it compiled.
std::vector<double> keyCaps(Session& s, int samples) {
  std::vector<double> times;
  for (int i = 0; i < samples; ++i) {
    const Clock::time_point start = Clock::now();
    if (s.system.keyCharacter(vk::W) != "w") {
      std::fprintf(stderr, "gnome_bench: key cap %d was not read\n", i);
      return {};
    }
    times.push_back(millisecondsSince(start));
  }
  return times;
}

// The window list the program's switch between applications asks for twice.
std::vector<double> windowLists(Session& s, int samples) {
  std::vector<double> times;
  for (int i = 0; i < samples; ++i) {
    const Clock::time_point start = Clock::now();
    if (s.system.windowList().size() != 2) {
      std::fprintf(stderr, "gnome_bench: window list %d was not read\n", i);
      return {};
    }
    times.push_back(millisecondsSince(start));
  }
  return times;
}

std::string loadAverage() {
  std::ifstream file("/proc/loadavg");
  std::string one, five, fifteen;
  file >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

// ---- The program's shortcut beside mutter's own switch-windows ------------------------------

#ifdef PENDULUM_PROGRAM_BUILT
const char* const kProgramBuilt = PENDULUM_PROGRAM_BUILT;
#else
const char* const kProgramBuilt = "";
#endif

constexpr uint32_t kE = 18;  // the kernel's KEY_E
// mutter's switch-windows on Control+E: the Shell's window switcher, which switches at once when
// Control is let go before its list shows (150 ms), as a quick hand does.
const char* const kSwitchWindowsOnControlE =
    "[org/gnome/desktop/wm/keybindings]\nswitch-windows=['<Control>e']\n";
// Control+W, the program's shortcut, as the Shell grants it.
const char* const kProgramAccelerator = "<Control>0x19";

struct SideBySide {
  std::vector<double> program;
  std::vector<double> mutter;
};

// From the key's press, Control held, to the Shell's focus on the window titled `target`. Control
// is let go right after the key for both: mutter's switcher switches then, the program on the
// press itself.
std::optional<double> pressToFocus(gnome_test::HeadlessShell& shell,
                                   gnome_test::RemoteKeyboard& keyboard, uint32_t keyCode,
                                   const std::string& target) {
  if (!keyboard.send(key::kLeftControl, true))
    return std::nullopt;
  const Clock::time_point start = Clock::now();
  if (!keyboard.send(keyCode, true) || !keyboard.send(key::kLeftControl, false) ||
      !shell.probe().waitUntil([&] { return shell.probe().focusedTitle() == target; }))
    return std::nullopt;
  const double time = millisecondsSince(start);
  keyboard.send(keyCode, false);
  return time;
}

// One session with the program in the mode `settings` give it and two applications' windows;
// the presses alternate between the program's shortcut and mutter's, each switching to the other
// window, 100 ms apart so that neither lands on the other's tail.
std::optional<SideBySide> sideBySide(const std::string& program, const std::string& settings,
                                     int samples) {
  gnome_test::HeadlessShell shell(gnome_test::ExtensionSetup::Enabled, {},
                                  kSwitchWindowsOnControlE);
  if (!shell.failure().empty() || !shell.writeProgramSettings(settings) ||
      !shell.startProgram(program)) {
    std::fprintf(stderr, "gnome_bench: no session: %s\n", shell.failure().c_str());
    return std::nullopt;
  }
  const auto grabbed = [&] {
    for (const std::string& accelerator : shell.probe().grabbedAccelerators()) {
      if (accelerator == kProgramAccelerator)
        return true;
    }
    return false;
  };
  if (!shell.probe().waitUntil([&] { return grabbed() || !shell.programRunning(); }) ||
      !shell.programRunning() || !shell.openWindow("first") || !shell.openWindow("second")) {
    std::fprintf(stderr, "gnome_bench: the program or the windows did not start\n%s\n",
                 shell.programLog().c_str());
    return std::nullopt;
  }
  // The seat's first key adds its keyboard: not a press to time.
  gnome_test::RemoteKeyboard keyboard(shell.probe().bus());
  if (!keyboard.announce())
    return std::nullopt;
  SideBySide times;
  for (int i = 0; i < 2 * samples; ++i) {
    const bool programs = i % 2 == 0;
    const std::string target = i % 2 == 0 ? "first" : "second";
    const std::optional<double> time =
        pressToFocus(shell, keyboard, programs ? key::kW : kE, target);
    if (!time) {
      std::fprintf(stderr, "gnome_bench: press %d (%s) did not switch\n%s\n", i,
                   programs ? "the program's" : "mutter's", shell.programLog().c_str());
      return std::nullopt;
    }
    (programs ? times.program : times.mutter).push_back(*time);
    test_support::waitUntil([] { return false; }, std::chrono::milliseconds(100));
  }
  return times;
}

void printSideBySideHead() {
  std::printf(
      "| case | samples | median ms | p95 ms | min ms | max ms | median, over mutter's | p95, over "
      "mutter's |\n");
  std::printf("|---|---|---|---|---|---|---|---|\n");
}

void printSideBySide(const char* mode, const SideBySide& times) {
  const bench::Figures ours = bench::figuresOf(times.program);
  const bench::Figures theirs = bench::figuresOf(times.mutter);
  const auto row = [](const std::string& what, const bench::Figures& f, double medianRatio,
                      double p95Ratio) {
    std::printf("| %s | %zu | %.3f | %.3f | %.3f | %.3f | %.2f | %.2f |\n", what.c_str(), f.count,
                f.median, f.p95, f.min, f.max, medianRatio, p95Ratio);
  };
  row(std::string("mutter's switch-windows (Control+E), ") + mode + " session", theirs, 1, 1);
  row(std::string("Pendulumware ") + mode + " (Control+W)", ours, ours.median / theirs.median,
      ours.p95 / theirs.p95);
  std::fflush(stdout);
}

// The desktop's own hops, on a window system that plays the program.
bool printHops(int samples) {
  Session s;
  if (!s.shell.failure().empty()) {
    std::fprintf(stderr, "gnome_bench: %s\n", s.shell.failure().c_str());
    return false;
  }
  s.first = s.shell.openWindow("first");
  s.second = s.shell.openWindow("second");
  if (!s.first || !s.second) {
    std::fprintf(stderr, "gnome_bench: the windows did not show\n");
    return false;
  }
  s.system.observeActivations(
      [&](const platform::Activation& app) { s.reports.push_back(app.pid); });

  bench::printTableHead();
  // The extension's Activate and the focus signal alone.
  bench::printRow("raiseWindow (Activate) → activation reported",
                  bench::figuresOf(activations(s, samples,
                                               [&](pid_t, platform::WindowNumber window) {
                                                 return s.system.raiseWindow(window);
                                               })),
                  "", true);
  // With the window list the program's switch asks for first.
  bench::printRow("activateApplication (list + Activate) → activation reported",
                  bench::figuresOf(activations(s, samples,
                                               [&](pid_t pid, platform::WindowNumber) {
                                                 return s.system.activateApplication(pid);
                                               })),
                  "", true);
  bench::printRow("remote-desktop key → hot key callback", bench::figuresOf(keyPresses(s, samples)),
                  "", true);
  bench::printRow("windowList (GetWindows)", bench::figuresOf(windowLists(s, samples)), "", true);
  bench::printRow("keyCharacter (layout over the bus + keymap)",
                  bench::figuresOf(keyCaps(s, samples)), "", true);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const int samples = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  const std::string program = argc > 2 ? argv[2] : kProgramBuilt;
  std::printf("Load average at the start: %s\n\n", loadAverage().c_str());
  if (!printHops(samples))
    return 1;
  std::printf("\nLoad average: %s\n\n", loadAverage().c_str());
  if (program.empty()) {
    std::fprintf(stderr, "gnome_bench: name the program to measure\n");
    return 1;
  }
  printSideBySideHead();
  for (const auto& [mode, settings] :
       {std::pair{"between applications", "[General]\n"},
        std::pair{"between windows", "[General]\nswitchWindows=1\n"}}) {
    const std::optional<SideBySide> times = sideBySide(program, settings, samples / 2);
    if (!times)
      return 1;
    printSideBySide(mode, *times);
  }
  std::printf("\nLoad average at the end: %s\n", loadAverage().c_str());
  return 0;
}
