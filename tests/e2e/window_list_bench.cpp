// Prints how long one window-list query takes with many windows on a private desktop, made as
// one pipelined batch and, for comparison, one window at a time. Run it by hand:
//   build/<dir>/tests/e2e/x11_window_list_bench [windows]

#include <unistd.h>

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/x11/desktop_state.h"
#include "platform/x11/window_queries.h"
#include "platform/x11/x11_desktop.h"
#include "tests/e2e/private_desktop.h"

namespace {

using Clock = std::chrono::steady_clock;

// Returns the mean of all rounds as a fraction of a millisecond: the elapsed time becomes a double
// before the division, so 20 rounds in 50 ms give 2.5. `rounds` must be above zero.
double millisecondsPer(int rounds, const std::function<void()>& work) {
  const auto start = Clock::now();
  for (int i = 0; i < rounds; ++i)
    work();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / rounds;
}

}  // namespace

int main(int argc, char** argv) {
  const int windows = argc > 1 ? std::atoi(argv[1]) : 300;
  e2e::PrivateDesktop desktop;
  if (const std::string failure = desktop.start(); !failure.empty()) {
    std::fprintf(stderr, "%s\n", failure.c_str());
    return 1;
  }
  for (int i = 0; i < windows; ++i)
    desktop.probe().createWindow("w" + std::to_string(i), getpid());
  if (!e2e::waitUntil(
          [&] { return desktop.probe().clientList().size() >= static_cast<size_t>(windows); },
          std::chrono::seconds(20))) {
    std::fprintf(stderr, "the window manager took %zu of %d windows\n",
                 desktop.probe().clientList().size(), windows);
    return 1;
  }
  setenv("DISPLAY", desktop.display().c_str(), 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  int qtArgc = 1;
  char name[] = "bench";
  char* qtArgv[] = {name, nullptr};
  QApplication app(qtArgc, qtArgv);
  x11::X11Desktop x11Desktop;
  const x11::XConnection& connection = x11Desktop.state().connection;
  if (!connection.usable())
    return 1;
  size_t listed = 0;
  const double batched = millisecondsPer(20, [&] { listed = x11Desktop.windowList().size(); });
  const std::vector<xcb_window_t> managed = *x11::managedWindowsFrontToBack(connection);
  const double oneByOne = millisecondsPer(5, [&] {
    for (xcb_window_t w : managed)
      x11::readWindowFacts(connection, w);
  });
  std::printf("%d windows (%zu listed): one list query %.2f ms pipelined, %.2f ms one by one\n",
              windows, listed, batched, oneByOne);
  return 0;
}
