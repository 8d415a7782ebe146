#include "tests/e2e/backend_fixture.h"

#include <QAbstractNativeEventFilter>
#include <cstdlib>

#include "platform/x11/desktop_state.h"

namespace e2e {

namespace {

constexpr const char* kMarkProperty = "_PENDULUMWARE_TEST_MARK";

// Notes the latest mark seen on the root window; the events before it were handed out before it.
class MarkWatcher : public QAbstractNativeEventFilter {
 public:
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != QByteArrayLiteral("xcb_generic_event_t"))
      return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events sent with SendEvent; without it the event code remains.
    if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY &&
        reinterpret_cast<const xcb_property_notify_event_t*>(event)->atom == mark)
      ++seen;
    return false;
  }
  xcb_atom_t mark = XCB_ATOM_NONE;
  uint64_t seen = 0;
};

}  // namespace

bool BackendOnPrivateDesktop::handledEventsSoFar() {
  static MarkWatcher watcher;
  static QCoreApplication* watching = nullptr;
  if (watching != QCoreApplication::instance()) {
    watching = QCoreApplication::instance();
    watching->installNativeEventFilter(&watcher);
    watcher.seen = 0;
  }
  if (!x11Desktop.state().writes.addRootEventMask(XCB_EVENT_MASK_PROPERTY_CHANGE))
    return false;
  XProbe& probe = desktop.probe();
  watcher.mark = probe.atom(kMarkProperty);
  const uint64_t wanted = watcher.seen + 1;
  const uint32_t value = static_cast<uint32_t>(wanted);
  xcb_change_property(probe.connection(), XCB_PROP_MODE_REPLACE, probe.root(), watcher.mark,
                      XCB_ATOM_CARDINAL, 32, 1, &value);
  probe.sync();
  return eventually([&] { return watcher.seen >= wanted; });
}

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
  ASSERT_TRUE(x11Desktop.state().connection.usable());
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
