#include "tests/e2e/backend_fixture.h"

#include <cstdlib>

#include "platform/x11/backend.h"

namespace e2e {

void BackendOnPrivateDesktop::SetUp() {
  const std::string failure = desktop.start();
  ASSERT_EQ(failure, "");
  setenv("DISPLAY", desktop.display().c_str(), 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  unsetenv("WAYLAND_DISPLAY");
  static int argc = 1;
  static char name[] = "backend-test";
  static char* argv[] = {name, nullptr};
  app = std::make_unique<QApplication>(argc, argv);
  ASSERT_TRUE(x11::ensureDesktopBackend());
}

void BackendOnPrivateDesktop::TearDown() {
  // The connection goes with the application, before its server does.
  app.reset();
  desktop.stop();
}

void BackendOnPrivateDesktop::pump() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool BackendOnPrivateDesktop::eventually(const std::function<bool()>& condition,
                                         std::chrono::milliseconds timeout) {
  return waitUntil(condition, timeout, pump);
}

}  // namespace e2e
