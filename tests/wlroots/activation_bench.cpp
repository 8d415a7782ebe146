// How long an activation takes on a wlroots compositor: from activateApplication() to the
// window system's report of it, which waits for the compositor's `activated` state and its
// `done`. Two foot windows on a headless sway, activated in turn. Prints a table row; not a
// test.
// Usage: wlroots_activation_bench [activations, 200 unless given]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <QCoreApplication>

#include "bench/sample_stats.h"
#include "platform/wlroots/window_system.h"
#include "tests/wlroots/event_loop_wait.h"
#include "tests/wlroots/headless_sway.h"

namespace {

using Clock = std::chrono::steady_clock;

// Opens a window and waits for its report; the application's stand-in, 0 when none came.
platform::ProcessId openWindow(wlroots_test::HeadlessSway& sway,
                               std::vector<platform::ActivatedApplication>& reports,
                               const std::string& appId) {
  const size_t before = reports.size();
  if (!sway.openWindow(appId) || !wlroots_test::waitFor([&] { return reports.size() > before; }))
    return 0;
  return reports.back().pid;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const int activations = argc > 1 ? std::atoi(argv[1]) : 200;
  wlroots_test::HeadlessSway sway;
  if (!sway.started()) {
    std::fprintf(stderr, "%s\n", sway.failure().c_str());
    return 1;
  }
  std::string failure;
  const auto windows = wlroots::WindowSystem::connect(sway.display(), failure);
  if (!windows) {
    std::fprintf(stderr, "%s\n", failure.c_str());
    return 1;
  }
  std::vector<platform::ActivatedApplication> reports;
  windows->observeActivations([&](const auto& activated) { reports.push_back(activated); });
  const platform::ProcessId pids[] = {openWindow(sway, reports, "A"),
                                      openWindow(sway, reports, "B")};
  if (!pids[0] || !pids[1]) {
    std::fprintf(stderr, "the windows did not open\n");
    return 1;
  }

  std::vector<double> samples;
  for (int i = 0; i < activations; ++i) {
    const platform::ProcessId next = pids[i % 2];
    const size_t before = reports.size();
    const auto start = Clock::now();
    if (!windows->activateApplication(next) ||
        !wlroots_test::waitFor([&] { return reports.size() > before; })) {
      std::fprintf(stderr, "activation %d was not reported\n", i);
      return 1;
    }
    samples.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  bench::printTableHead();
  bench::printRow("activateApplication to its report, headless sway", bench::figuresOf(samples),
                  "none", true);
  return 0;
}
