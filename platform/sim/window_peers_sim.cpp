// This program's windows in the simulated desktop's window list: a window on screen has an entry
// of its own, so the window list and the accessibility interface see it like any other.
#include "platform/sim/desktop_state.h"
#include "platform/window.h"

using sim::Desktop;
using sim::DesktopAccess;

namespace {

class SimWindowPeer final : public NSWindowPeer {
 public:
  explicit SimWindowPeer(NSWindow& window) : window_(window) {}
  ~SimWindowPeer() override { leaveScreen(); }

  void windowChanged() override {
    if (window_.isVisible()) {
      enterScreen();
    } else {
      leaveScreen();
    }
  }
  void viewChanged(NSView& /*view*/) override {}

 private:
  // The desktop is looked up at each use: a test's desktop may be gone before the window.
  void enterScreen() {
    Desktop& desktop = Desktop::current();
    if (desktop.windowNumberOf(window_))
      return;
    const CGWindowID number = desktop.openWindow(Desktop::kOwnPid);
    DesktopAccess::findWindow(desktop, number)->model = &window_;
  }
  void leaveScreen() {
    Desktop& desktop = Desktop::current();
    if (auto number = desktop.windowNumberOf(window_))
      desktop.closeWindow(*number);
  }

  NSWindow& window_;
};

}  // namespace

std::unique_ptr<NSWindowPeer> NSWindowPeerCreate(NSWindow& window) {
  return std::make_unique<SimWindowPeer>(window);
}
