// Serves the control channel with counting handlers, for the tests. The first line on stdout is
// the claim (Owned, HeldByAnotherCopy, HeldByAnotherProgram, NoBus); then one line per handler
// call, "toggle 1", "preferences 1", "quit 1", ... Quit ends the program with status 0; so does
// NoBus, at once. With --modal-toggle each Toggle runs a nested event loop until the program quits,
// as an alert would; with --quit-at-once Quit ends the process from inside its handler; with
// --report-heap each ShowPreferences line is followed by "heap <bytes in use>"; with
// --refuse-toggle REASON the desktop refuses every Toggle with REASON. It claims the name as the
// program does on a desktop with a single-instance guard of its own, or with --bus-name-guard as
// on one without, where a second copy leaves.
#include <malloc.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/control/control_service.h"
#include "platform/control/toggle_refusal.h"

#if defined(__SANITIZE_ADDRESS__)
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// What the heap holds: memory kept, whatever the allocator has taken from the system.
size_t heapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 heap = mallinfo2();
  return heap.uordblks + heap.hblkhd;
#endif
}

bool hasOption(int argc, char** argv, const char* option) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], option) == 0)
      return true;
  }
  return false;
}

// The value after `option`, if it is there.
const char* valueOf(int argc, char** argv, const char* option) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], option) == 0)
      return argv[i + 1];
  }
  return nullptr;
}

void say(const char* what, int count) {
  std::printf("%s %d\n", what, count);
  std::fflush(stdout);
}

const char* nameOf(control::Claim claim) {
  switch (claim) {
    case control::Claim::Owned:
      return "Owned";
    case control::Claim::HeldByAnotherCopy:
      return "HeldByAnotherCopy";
    case control::Claim::HeldByAnotherProgram:
      return "HeldByAnotherProgram";
    case control::Claim::NoBus:
      return "NoBus";
  }
  return "?";
}

}  // namespace

int main(int argc, char** argv) {
  // Before the application object, so they outlive the handlers that count them.
  int toggles = 0, preferences = 0, quits = 0;
  QCoreApplication app(argc, argv);
  const bool modalToggle = hasOption(argc, argv, "--modal-toggle");
  const bool reportHeap = hasOption(argc, argv, "--report-heap");
  platform::ControlRequests requests;
  requests.toggle = [&] {
    say("toggle", ++toggles);
    if (modalToggle) {
      QEventLoop alert;
      alert.exec();
    }
  };
  requests.showPreferences = [&] {
    say("preferences", ++preferences);
    if (reportHeap) {
      std::printf("heap %zu\n", heapInUse());
      std::fflush(stdout);
    }
  };
  requests.quit = [&] {
    say("quit", ++quits);
    if (hasOption(argc, argv, "--quit-at-once"))
      std::_Exit(0);
    QCoreApplication::exit(0);
  };
  if (const char* reason = valueOf(argc, argv, "--refuse-toggle")) {
    control::refuseToggleWhen([reason]() -> std::optional<std::string> { return reason; });
  }
  const control::Guard guard = hasOption(argc, argv, "--bus-name-guard") ? control::Guard::BusName
                                                                         : control::Guard::OwnGuard;
  const control::Claim claim = control::serveProgram(std::move(requests), guard);
  std::printf("%s\n", nameOf(claim));
  std::fflush(stdout);
  // A copy that waits for the name runs on, as the program does.
  if (claim == control::Claim::NoBus)
    return 0;
  return QCoreApplication::exec();
}
