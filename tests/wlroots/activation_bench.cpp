// How long an activation takes on a wlroots compositor: from activateApplication() to the
// window system's report of it, which waits for the compositor's `activated` state and its
// `done`. Two foot windows on each headless compositor (sway, phoc), activated in turn. Prints
// a table row for each; not a test.
// Usage: wlroots_activation_bench [activations, 200 unless given]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <QCoreApplication>

#include "bench/sample_stats.h"
#include "platform/wlroots/window_system.h"
#include "tests/support/event_loop_wait.h"
#include "tests/wlroots/headless_compositor.h"

namespace {

using Clock = std::chrono::steady_clock;

// Opens a window and waits for its report; the application's stand-in, 0 when none came.
platform::ProcessId openWindow(wlroots_test::HeadlessCompositor& compositor,
                               std::vector<platform::Activation>& reports,
                               const std::string& appId) {
  const size_t before = reports.size();
  if (!compositor.openWindow(appId) ||
      !test_support::waitUntil([&] { return reports.size() > before; }))
    return 0;
  return reports.back().pid;
}

// The samples of `activations` activations on a compositor of its own; empty on a failure,
// which it prints.
std::vector<double> measure(wlroots_test::Compositor kind, int activations) {
  wlroots_test::HeadlessCompositor compositor(kind);
  if (!compositor.started()) {
    std::fprintf(stderr, "%s\n", compositor.failure().c_str());
    return {};
  }
  std::string failure;
  const auto windows = wlroots::WindowSystem::connect(compositor.display(), failure);
  if (!windows) {
    std::fprintf(stderr, "%s\n", failure.c_str());
    return {};
  }
  std::vector<platform::Activation> reports;
  windows->observeActivations([&](const auto& activated) { reports.push_back(activated); });
  const platform::ProcessId pids[] = {openWindow(compositor, reports, "A"),
                                      openWindow(compositor, reports, "B")};
  if (!pids[0] || !pids[1]) {
    std::fprintf(stderr, "the windows did not open on %s\n", wlroots_test::nameOf(kind));
    return {};
  }
  std::vector<double> samples;
  for (int i = 0; i < activations; ++i) {
    const size_t before = reports.size();
    const auto start = Clock::now();
    if (!windows->activateApplication(pids[i % 2]) ||
        !test_support::waitUntil([&] { return reports.size() > before; })) {
      std::fprintf(stderr, "activation %d was not reported on %s\n", i, wlroots_test::nameOf(kind));
      return {};
    }
    samples.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  return samples;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const int activations = argc > 1 ? std::atoi(argv[1]) : 200;
  std::vector<std::pair<wlroots_test::Compositor, std::vector<double>>> results;
  for (const auto kind : {wlroots_test::Compositor::Sway, wlroots_test::Compositor::Phoc}) {
    results.emplace_back(kind, measure(kind, activations));
    if (results.back().second.empty())
      return 1;
  }
  bench::printTableHead();
  for (const auto& [kind, samples] : results) {
    bench::printRow(
        std::string("activateApplication to its report, headless ") + wlroots_test::nameOf(kind),
        bench::figuresOf(samples), "none", true);
  }
  return 0;
}
