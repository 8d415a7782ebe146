// The program's own windows on a private desktop, with the application object brought up by the
// backend as the program brings it up: their titles on the server, and which of them is in front.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>
#include <algorithm>
#include <cstdlib>

#include "platform/x11/desktop_state.h"
#include "platform/x11/own_windows.h"
#include "platform/x11/x11_desktop.h"
#include "tests/e2e/private_desktop.h"
#include "tests/support/alert_answer.h"

namespace {

using e2e::kDeadline;

class ProgramWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(desktop.start(), "");
    setenv("DISPLAY", desktop.display().c_str(), 1);
    unsetenv("QT_QPA_PLATFORM");
    unsetenv("WAYLAND_DISPLAY");
    ASSERT_TRUE(x11Desktop.state().connection.usable());
  }

  void TearDown() override {
    // The connection goes with the application, before its server does.
    delete QCoreApplication::instance();
    desktop.stop();
  }

  bool eventually(const std::function<bool()>& condition) {
    return e2e::waitUntil(condition, kDeadline, [] { QCoreApplication::processEvents(); });
  }

  bool shownOnceTitled(const std::string& title) {
    return eventually([&] { return desktop.probe().windowsTitled(title).size() == 1; });
  }

  // True when the window manager stacks `upper` above `lower`.
  bool above(const QWidget& upper, const QWidget& lower) {
    const std::vector<xcb_window_t> stacking = desktop.probe().stackingBottomToTop();
    const auto at = [&](const QWidget& w) {
      return std::find(stacking.begin(), stacking.end(), static_cast<xcb_window_t>(w.winId()));
    };
    return at(upper) != stacking.end() && at(lower) != stacking.end() && at(upper) > at(lower);
  }

  QWidget* frontmostOwnWindow() { return x11::frontmostOwnWindow(x11Desktop.state().connection); }

  e2e::PrivateDesktop desktop;
  x11::X11Desktop x11Desktop;
};

// Clicks the open alert's first button once the server shows a window titled `title`, or once
// the deadline has passed, so the alert never outlives the test.
void answerAlertTitled(e2e::XProbe& probe, const std::string& title, bool* titled) {
  auto* timer = new QTimer(QCoreApplication::instance());
  const auto deadline = std::chrono::steady_clock::now() + kDeadline;
  QObject::connect(timer, &QTimer::timeout, [timer, &probe, title, titled, deadline] {
    auto* box = test_support::shownMessageBox();
    if (!box)
      return;
    *titled = probe.windowsTitled(title).size() == 1;
    if (!*titled && std::chrono::steady_clock::now() < deadline)
      return;
    box->buttons().front()->click();
    timer->deleteLater();
  });
  timer->start(10);
}

TEST_F(ProgramWindows, TitlesAreExactlyWhatTheProgramSets) {
  QWidget window;
  window.setWindowTitle("Pendulumware Preferences");
  window.show();
  EXPECT_TRUE(shownOnceTitled("Pendulumware Preferences"));
  window.setWindowTitle("Another Title");
  EXPECT_TRUE(shownOnceTitled("Another Title"));
  window.hide();

  // A dialog the toolkit shows by itself, as the update check does.
  QDialog dialog;
  dialog.setWindowTitle("Checking for Updates");
  dialog.show();
  EXPECT_TRUE(shownOnceTitled("Checking for Updates"));
  dialog.hide();

  // An alert has no title: its window is named after the program.
  bool titled = false;
  answerAlertTitled(desktop.probe(), "Pendulumware", &titled);
  const platform::AlertContent alert{
      "Pendulumware", "No previous window tracked yet. Switch to another app first.", {}};
  EXPECT_EQ(test_support::answerOfAlert([&](std::function<void(size_t)> answered) {
              x11Desktop.showAlert(alert, answered);
            }),
            platform::kFirstButton);
  EXPECT_TRUE(titled);
}

TEST_F(ProgramWindows, TheFrontmostIsTheOneOnTopAndNeverTheTrayIcon) {
  ASSERT_NE(
      desktop.startClient({"trayer", "--edge", "top", "--height", "24", "--SetDockType", "true"})
          .window,
      XCB_WINDOW_NONE);
  ASSERT_TRUE(eventually(
      [&] { return desktop.probe().selectionOwner("_NET_SYSTEM_TRAY_S0") != XCB_WINDOW_NONE; }));
  QPixmap pixels(22, 22);
  pixels.fill(Qt::darkGray);
  QSystemTrayIcon tray{QIcon(pixels)};
  tray.show();
  // The icon's own window, embedded in the tray.
  ASSERT_TRUE(eventually([] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget->isVisible() && widget->internalWinId())
        return true;
    }
    return false;
  }));
  EXPECT_EQ(frontmostOwnWindow(), nullptr);

  QWidget a, b;
  a.setWindowTitle("A");
  b.setWindowTitle("B");
  a.show();
  b.show();
  ASSERT_TRUE(shownOnceTitled("A"));
  ASSERT_TRUE(shownOnceTitled("B"));
  for (QWidget* top : {&a, &b, &a}) {
    const QWidget& other = top == &a ? b : a;
    ASSERT_TRUE(x11Desktop.state().writes.requestRaise(static_cast<xcb_window_t>(top->winId())));
    ASSERT_TRUE(eventually([&] { return above(*top, other); })) << top->windowTitle().toStdString();
    EXPECT_EQ(frontmostOwnWindow(), top) << top->windowTitle().toStdString();
  }
  b.hide();
  a.hide();
  EXPECT_TRUE(eventually([&] { return frontmostOwnWindow() == nullptr; }));
}

}  // namespace
