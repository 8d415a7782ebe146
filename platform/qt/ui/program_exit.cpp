#include "platform/qt/ui/program_exit.h"

#include <cstdlib>

namespace qtkit::ui {

namespace {
bool exiting = false;
}

void watchForProgramExit() {
  static const bool watching = [] {
    // Exit handlers run in the reverse order of registration, so this one runs before the
    // destructors of the statics made before the first widget.
    std::atexit([] { exiting = true; });
    return true;
  }();
  (void)watching;
}

bool programIsExiting() {
  return exiting;
}

}  // namespace qtkit::ui
