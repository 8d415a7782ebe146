/*
 * Turns a termination signal into an ordinary exit from the Qt event loop: the handler's byte in a
 * pipe wakes a socket notifier, which runs in the loop.
 */
#include "platform/qt/termination_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cstdio>

namespace qtkit {

namespace {

int wakeWrite = -1;

void onSignal(int) {
  const char byte = 1;
  // Async-signal-safe; a full pipe already holds a wake-up.
  [[maybe_unused]] const ssize_t written = write(wakeWrite, &byte, 1);
}

}  // namespace

void endEventLoopOnTerminationSignals() {
  static bool installed = false;
  if (installed || !QCoreApplication::instance())
    return;
  int fds[2];
  // Non-blocking at both ends: the handler cannot stall on a full pipe, and the draining loop ends
  // once the pipe is empty.
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
    std::perror("Pendulumware: no pipe for termination signals");
    return;
  }
  installed = true;
  wakeWrite = fds[1];
  // Lives as long as the application object, which owns it.
  auto* notifier = new QSocketNotifier(fds[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, [readEnd = fds[0]] {
    char drained[16];
    while (read(readEnd, drained, sizeof drained) > 0) {
    }
    QCoreApplication::exit(0);
  });
  // The handlers go in last, so that wakeWrite already holds the pipe when the first signal
  // arrives.
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGTERM, SIGINT, SIGHUP})
    sigaction(signal, &action, nullptr);
}

}  // namespace qtkit
