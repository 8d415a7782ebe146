// The first press of a switch in a fresh session next to the later ones. Each session is a new
// private desktop (Xvfb and openbox) with two real clients and the program, the clients
// activated in turn until the program has seen both; then the timed press comes with no key
// before it, so that the keyboard's first key reaches the server, the window manager and the
// program as a user's first key after login does (a keyboard the server has not used yet: every
// client hears of its keymap first). The later presses of the same session follow at a user's
// pace (300 ms after the last switch, each key held 20 ms). Each press is timed from its key's
// press until a second connection sees the other window active.
//
// Three kinds of session: the program's Control+W with W pressed as soon as the server has
// Control (as every other benchmark presses it), the same with W 100 ms after Control (a user's
// pace between the two keys), and openbox's own NextWindow on a bare key (F12), whose first press
// is the session's first key.
// Usage: first_press_bench <program> [sessions of each kind, 10 unless given]
//                          [later presses in each, 10 unless given]

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "bench/bench_desktop.h"
#include "bench/sample_stats.h"

namespace {

using std::chrono::milliseconds;

constexpr milliseconds kGap(300);
constexpr milliseconds kHold(20);

struct Kind {
  const char* name;
  xcb_keycode_t modifier;  // 0 for none
  xcb_keycode_t key;
  milliseconds lead;  // from the modifier's press to the key's
};

const Kind kKinds[] = {
    {"pendulumware (Control+W), W at once", bench::kCtrl, bench::kWKey, milliseconds(0)},
    {"pendulumware (Control+W), W 100 ms after Control", bench::kCtrl, bench::kWKey,
     milliseconds(100)},
    {"openbox NextWindow (F12)", 0, bench::kNextWindowKey, milliseconds(0)},
};

struct Presses {
  std::vector<double> first, later;
};

[[noreturn]] void giveUp(const char* why) {
  std::fprintf(stderr, "benchmark: %s\n", why);
  std::exit(1);
}

void measureSession(const std::string& program, const Kind& kind, int laterPresses,
                    Presses& presses) {
  bench::BenchDesktop bench;
  const e2e::SampleClient a = bench.desktop().startXlogo();
  const e2e::SampleClient b = bench.desktop().startXlogo();
  bench.startProgram(program);
  if (a.window == XCB_WINDOW_NONE || b.window == XCB_WINDOW_NONE)
    giveUp("the clients did not start");
  // The program sees each activation before the next: two it read as one would leave it nothing
  // to go back to.
  if (!bench.activate(a.window) || !bench.desktop().waitUntilProgramCaughtUp() ||
      !bench.activate(b.window) || !bench.desktop().waitUntilProgramCaughtUp())
    giveUp("the activations were not followed");
  // Both switch from b back to a, the window active before it, and then take turns.
  for (int i = 0; i <= laterPresses; ++i) {
    std::this_thread::sleep_for(kGap);
    const bool toA = i % 2 == 0;
    const double ms = bench.timedPress(kind.modifier, kind.key, kHold, toA ? b.window : a.window,
                                       toA ? a.window : b.window, kind.lead);
    (i == 0 ? presses.first : presses.later).push_back(ms);
    bench.desktop().waitUntilProgramCaughtUp();
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <program> [sessions] [later presses]\n", argv[0]);
    return 2;
  }
  const int sessions = argc > 2 ? std::atoi(argv[2]) : 10;
  const int laterPresses = argc > 3 ? std::atoi(argv[3]) : 10;
  bench::printTableHead();
  std::vector<std::string> goals;
  for (const Kind& kind : kKinds) {
    Presses presses;
    for (int i = 0; i < sessions; ++i)
      measureSession(argv[1], kind, laterPresses, presses);
    const bench::Figures first = bench::figuresOf(presses.first);
    const bench::Figures later = bench::figuresOf(presses.later);
    bench::printRow(std::string(kind.name) + ": first press of a session", first, "-", true);
    bench::printRow(std::string(kind.name) + ": later presses", later, "-", true);
    const bool ours = kind.modifier != 0;
    char goal[512];
    std::snprintf(goal, sizeof goal, "| %s | %s | %.3f | %.3f | %.2f | %s |",
                  ours ? "first press p50 <= 2 x a later press's" : "(openbox's own, no goal)",
                  kind.name, first.median, later.median, first.median / later.median,
                  !ours || first.median <= 2 * later.median ? "yes" : "**no**");
    goals.push_back(goal);
  }
  std::printf(
      "\n| goal | press | first press p50 ms | later presses p50 ms | ratio | met |\n"
      "|---|---|---|---|---|---|\n");
  for (const std::string& goal : goals)
    std::printf("%s\n", goal.c_str());
  return 0;
}
