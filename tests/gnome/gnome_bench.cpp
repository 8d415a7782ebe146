// How fast the GNOME desktop hears of what it asked for, on a private headless GNOME Shell with
// the program's extension: a window's activation until it is reported, and a key pressed through
// mutter's remote-desktop interface until the hot key's callback, and a key cap on the Shell's
// layout. Prints a table; not a test.
// Usage: gnome_bench [samples, 200 unless given]
#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "bench/sample_stats.h"
#include "platform/virtual_key_codes.h"
#include "tests/gnome/headless_shell.h"
#include "tests/gnome/program_window_system.h"
#include "tests/gnome/remote_keyboard.h"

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

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const int samples = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  Session s;
  if (!s.shell.failure().empty()) {
    std::fprintf(stderr, "gnome_bench: %s\n", s.shell.failure().c_str());
    return 1;
  }
  s.first = s.shell.openWindow("first");
  s.second = s.shell.openWindow("second");
  if (!s.first || !s.second) {
    std::fprintf(stderr, "gnome_bench: the windows did not show\n");
    return 1;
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
  bench::printRow("keyCharacter (layout over the bus + keymap)",
                  bench::figuresOf(keyCaps(s, samples)), "", true);
  return 0;
}
