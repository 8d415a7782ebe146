// Prints how long the KDE window system takes on a private KWin: from an activation request to
// its report, and from a key press to the hot key's callback. A benchmark, not a test.

#include <linux/input-event-codes.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "platform/kde/window_system.h"
#include "platform/virtual_key_codes.h"
#include "tests/kde/event_wait.h"
#include "tests/kde/fake_keyboard.h"
#include "tests/kde/kde_session.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 200;

double percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  return values[static_cast<size_t>(fraction * static_cast<double>(values.size() - 1))];
}

void print(const char* what, const std::vector<double>& milliseconds) {
  std::printf("%-44s n=%zu  p50 %.3f ms  p90 %.3f ms  max %.3f ms\n", what, milliseconds.size(),
              percentile(milliseconds, 0.5), percentile(milliseconds, 0.9),
              percentile(milliseconds, 1.0));
}

double since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

bool benchActivations(kde_test::KdeSession& session, kde::WindowSystem& windows) {
  kde_test::TestWindows* a = session.startWindows({"a"});
  kde_test::TestWindows* b = session.startWindows({"b"});
  if (!a || !b || !kde_test::waitUntil([&] {
        return !windows.processWindows(a->pid()).empty() &&
               !windows.processWindows(b->pid()).empty();
      })) {
    return false;
  }
  pid_t reported = 0;
  windows.observeActivations(
      [&reported](const platform::Activation& application) { reported = application.pid; });
  std::vector<double> times;
  for (int round = 0; round < kRounds; ++round) {
    const pid_t target = (round % 2 ? a : b)->pid();
    const Clock::time_point start = Clock::now();
    if (!windows.activateApplication(target) ||
        !kde_test::waitUntil([&] { return reported == target; })) {
      return false;
    }
    times.push_back(since(start));
  }
  print("activateApplication -> activation report", times);
  return true;
}

bool benchHotKey(kde::WindowSystem& windows) {
  kde_test::FakeKeyboard keyboard;
  if (!keyboard.connect().empty())
    return false;
  int presses = 0;
  if (!windows.registerHotKey({vk::W, platform::kCtrl}, [&presses] { ++presses; }).accepted()) {
    return false;
  }
  std::vector<double> times;
  for (int round = 0; round < kRounds; ++round) {
    const Clock::time_point start = Clock::now();
    if (!keyboard.press({KEY_LEFTCTRL, KEY_W}) ||
        !kde_test::waitUntil([&] { return presses == round + 1; })) {
      return false;
    }
    times.push_back(since(start));
  }
  print("fake-input Ctrl+W -> hot key callback", times);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  kde_test::KdeSession session;
  if (const std::string failed = session.start(); !failed.empty()) {
    std::fprintf(stderr, "%s\n", failed.c_str());
    return 1;
  }
  // Built after the session has started and, as the later local, destroyed before the session is.
  kde::WindowSystem windows;
  // The hot key benchmark runs only if the activation one finished; a failure in either makes the
  // exit status 1.
  if (!benchActivations(session, windows) || !benchHotKey(windows)) {
    std::fprintf(stderr, "a round did not finish\n");
    return 1;
  }
  return 0;
}
