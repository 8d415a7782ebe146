// The program's own handling of one activation report: from the report's delivery to the tracker
// until rotate is done, the window list query with it. The logic and the X11 desktop run here,
// in this process, on a private desktop with 10, 100 and 300 windows on screen. The reports are
// the benchmark's own, handed to the handler the tracker gave observeActivations(); the window
// list is the X11 desktop's. Between applications a report names the process and the tracker
// finds its window in the list; between windows it names the window too.

#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "bench/bench_desktop.h"
#include "bench/sample_stats.h"
#include "platform/x11/desktop_state.h"
#include "platform/x11/x11_desktop.h"
#include "tests/test_support.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kReports = 200;
constexpr double kGoalMs = 1.0;

// The X11 desktop, except that it keeps the program's handler of activation reports instead of
// following the window manager: the benchmark times the handler on reports of its own.
class ReportedByHand : public x11::X11Desktop {
 public:
  void observeActivations(std::function<void(const platform::Activation&)> activated) override {
    handler = std::move(activated);
  }
  std::function<void(const platform::Activation&)> handler;
};

ReportedByHand& benchDesktop() {
  static ReportedByHand desktop;
  return desktop;
}

}  // namespace

namespace platform {
Desktop& desktop() {
  return benchDesktop();
}
}  // namespace platform

namespace {

// `bogusBehind` ids that name no window go beneath the stacking list, as a hostile client writes.
bench::Figures measure(int windowsOnScreen, uint32_t bogusBehind, bool betweenWindows) {
  bench::BenchDesktop bench;
  const e2e::SampleClient a = bench.desktop().startXlogo();
  const e2e::SampleClient b = bench.desktop().startXlogo();
  bench.fillWithWindows(windowsOnScreen - 2);
  if (bogusBehind > 0) {
    std::vector<xcb_window_t> stacking;
    for (uint32_t i = 0; i < bogusBehind; ++i)
      stacking.push_back(0x70000000u + i);
    const std::vector<xcb_window_t> real = bench.desktop().probe().stackingBottomToTop();
    stacking.insert(stacking.end(), real.begin(), real.end());
    bench.desktop().probe().setRootWindowList("_NET_CLIENT_LIST_STACKING", stacking);
  }
  setenv("DISPLAY", bench.desktop().display().c_str(), 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  static int argc = 1;
  static char name[] = "activation-cost-bench";
  static char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  if (!benchDesktop().state().connection.usable()) {
    std::fprintf(stderr, "benchmark: no X connection\n");
    std::exit(1);
  }
  // The desktop learns of new windows from events, their facts read in the background: the
  // reports are timed once it knows both applications' windows, as it does long before a user's.
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (benchDesktop().processWindows(a.pid).empty() ||
         benchDesktop().processWindows(b.pid).empty()) {
    if (Clock::now() > deadline) {
      std::fprintf(stderr, "benchmark: the desktop never saw the two windows\n");
      std::exit(1);
    }
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  const std::shared_ptr<WindowTracker> tracker = WindowTrackerProbe::make();
  tracker->start();
  tracker->setSwitchesWindows(betweenWindows);
  const auto& report = benchDesktop().handler;
  if (!report) {
    std::fprintf(stderr, "benchmark: the tracker follows no activations\n");
    std::exit(1);
  }
  const platform::WindowNumber named[] = {betweenWindows ? a.window : platform::kNoWindow,
                                          betweenWindows ? b.window : platform::kNoWindow};
  const platform::Activation reports[] = {{a.pid, "XLogo", named[0]}, {b.pid, "XLogo", named[1]}};
  std::vector<double> samples;
  for (int i = 0; i < kReports; ++i) {
    const auto delivered = Clock::now();
    report(reports[i % 2]);
    samples.push_back(std::chrono::duration<double, std::milli>(Clock::now() - delivered).count());
    const auto& current = WindowTrackerProbe::current(*tracker);
    if (!current || current->windowID != (i % 2 ? b.window : a.window)) {
      std::fprintf(stderr, "benchmark: the activation recorded the wrong window\n");
      std::exit(1);
    }
  }
  return bench::figuresOf(samples);
}

// One case in this process, named by its windows on screen and ids beneath them.
void measureCase(int windows, uint32_t bogusBehind, bool betweenWindows) {
  const bench::Figures f = measure(windows, bogusBehind, betweenWindows);
  const std::string mode = betweenWindows ? ", between windows" : ", between applications";
  if (bogusBehind > 0) {
    // Only the frontmost part of a list this long is read: the cost stays near that of 300
    // windows.
    bench::printRow("300 windows behind 65,536 ids naming no window" + mode, f, "median <= 1 ms",
                    f.median <= kGoalMs);
    return;
  }
  bench::printRow(std::to_string(windows) + " windows on screen" + mode, f,
                  windows == 300 ? "median <= 1 ms" : "-", windows != 300 || f.median <= kGoalMs);
}

}  // namespace

// Each desktop in a process of its own, as the program has one desktop for its whole life: the
// X11 desktop's window model and the tracker belong to the process.
int main(int argc, char** argv) {
  if (argc > 3) {
    measureCase(std::atoi(argv[1]), uint32_t(std::strtoul(argv[2], nullptr, 10)),
                std::string(argv[3]) == "windows");
    return 0;
  }
  bench::printTableHead();
  std::fflush(stdout);
  for (const char* windowsAndBogus :
       {"10 0 applications", "100 0 applications", "300 0 applications", "300 65536 applications",
        "10 0 windows", "100 0 windows", "300 0 windows"}) {
    const std::string command = std::string(argv[0]) + " " + windowsAndBogus;
    if (std::system(command.c_str()) != 0)
      return 1;
  }
  return 0;
}
