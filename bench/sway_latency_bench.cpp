// The sway window system's latencies on a private headless sway: from a focus request to the
// activation it reports, and from a key typed to the hot key's callback. Prints a table; not a
// test.

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <optional>

#include "bench/sample_stats.h"
#include "platform/sway/window_system.h"
#include "platform/virtual_key_codes.h"
#include "tests/support/event_loop_wait.h"
#include "tests/sway/sway_session.h"

namespace {

using Clock = std::chrono::steady_clock;

// The default end is evaluated at each call, so leaving it out reads the clock at that moment.
double millisecondsSince(Clock::time_point start, Clock::time_point end = Clock::now()) {
  return std::chrono::duration<double, std::milli>(end - start).count();
}

void printRow(const char* what, const bench::Figures& f) {
  std::printf("| %s | %zu | %.3f | %.3f | %.3f | %.3f |\n", what, f.count, f.median, f.p95, f.min,
              f.max);
}

// Alternates the focus between two applications `switches` times, timing each request until
// the window system reports the activation.
template <typename Request>
std::vector<double> timeSwitches(const pid_t& lastReported,
                                 const swaytest::TestWindow (&targets)[2], int switches,
                                 Request request) {
  std::vector<double> samples;
  for (int i = 0; i < switches; ++i) {
    const swaytest::TestWindow& target = targets[i % 2];
    const Clock::time_point start = Clock::now();
    if (!request(target) || !test_support::waitUntil([&] { return lastReported == target.pid; }))
      return {};
    samples.push_back(millisecondsSince(start));
  }
  return samples;
}

// Starts wtype for each press and times it until the callback runs (wtype's own start
// included), and until wtype has ended.
bool timeKeys(swaytest::SwaySession& session, int presses, const std::vector<std::string>& keys,
              const int* callbacks, std::vector<double>& toCallback, std::vector<double>& toExit) {
  for (int i = 0; i < presses; ++i) {
    e2e::ChildProcess wtype;
    std::vector<std::string> argv = {"wtype"};
    argv.insert(argv.end(), keys.begin(), keys.end());
    const int before = callbacks ? *callbacks : 0;
    const Clock::time_point start = Clock::now();
    if (!wtype.start(session.asSessionUser(argv), session.clientOptions()))
      return false;
    if (callbacks) {
      if (!test_support::waitUntil([&] { return *callbacks > before; }))
        return false;
      toCallback.push_back(millisecondsSince(start));
    }
    if (wtype.waitForExit(std::chrono::seconds(10)) != 0)
      return false;
    toExit.push_back(millisecondsSince(start));
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  swaytest::SwaySession session;
  if (!session.error().empty()) {
    std::fprintf(stderr, "no sway: %s\n", session.error().c_str());
    return 1;
  }
  const std::optional<swaytest::TestWindow> a = session.openFoot("A");
  const std::optional<swaytest::TestWindow> b = session.openFoot("B");
  if (!a || !b)
    return 1;
  const swaytest::TestWindow targets[2] = {*a, *b};
  sway::WindowSystem windows(session.socketPath());
  pid_t lastReported = b->pid;
  windows.observeActivations(
      [&lastReported](const platform::Activation& app) { lastReported = app.pid; });

  const std::vector<double> raised =
      timeSwitches(lastReported, targets, 200,
                   [&](const swaytest::TestWindow& w) { return windows.raiseWindow(w.conId); });
  const std::vector<double> activated = timeSwitches(
      lastReported, targets, 200,
      [&](const swaytest::TestWindow& w) { return windows.activateApplication(w.pid); });

  int presses = 0;
  if (!windows.registerHotKey({vk::W, platform::kCtrl}, [&presses] { ++presses; }).accepted())
    return 1;
  std::vector<double> keyToCallback, keyRun, plainRun, unused;
  if (!timeKeys(session, 50, {"-M", "ctrl", "w", "-m", "ctrl"}, &presses, keyToCallback, keyRun) ||
      !timeKeys(session, 50, {"x"}, nullptr, unused, plainRun))
    return 1;
  if (raised.empty() || activated.empty())
    return 1;

  std::printf("| case | samples | median ms | p95 ms | min ms | max ms |\n");
  std::printf("|---|---|---|---|---|---|\n");
  printRow("focus request (raiseWindow) to the activation reported", bench::figuresOf(raised));
  printRow("activateApplication (tree, then focus) to the activation reported",
           bench::figuresOf(activated));
  printRow("wtype started to the hot key's callback (Ctrl+W)", bench::figuresOf(keyToCallback));
  printRow("wtype started to its end, Ctrl+W bound", bench::figuresOf(keyRun));
  printRow("wtype started to its end, a plain key", bench::figuresOf(plainRun));
  return 0;
}
