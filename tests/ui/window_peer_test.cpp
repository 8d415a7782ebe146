// Model windows as Qt top-level widgets: title, size, place, buttons, closing and the keyboard.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QScreen>

#include "platform/application.h"
#include "platform/x11/ui/window_widget.h"
#include "tests/ui/ui_test_support.h"

namespace {

using namespace ui_test;

// Holds one model window, already on screen, with a delegate that records what it is sent and the
// Qt widget found for it. `widget` is a borrowed pointer that stays null when no top-level widget
// has the title, so tests check it before use.
struct ShownWindow {
  std::shared_ptr<NSWindow> window = makeWindow();
  std::shared_ptr<RecordingTarget> delegate = std::make_shared<RecordingTarget>();
  QWidget* widget = nullptr;

  ShownWindow() {
    window->setTitle("Pendulumware Preferences");
    window->center();
    window->setDelegate(delegate);
    window->makeKeyAndOrderFront(nullptr);
    // The lookup goes by title, so this string must equal the one given to setTitle above.
    widget = topLevelTitled("Pendulumware Preferences");
  }
  // Runs even when a test has already closed the window, so close() must bear being called twice.
  ~ShownWindow() { window->close(); }
};

TEST(WindowPeer, IsAFixedSizeTitledWindowWithOnlyACloseButton) {
  ShownWindow shown;
  ASSERT_NE(shown.widget, nullptr);
  EXPECT_TRUE(shown.widget->isVisible());
  // The size comes from makeWindow(). Equal minimum and maximum sizes are what keep the user from
  // resizing it.
  EXPECT_EQ(shown.widget->size(), QSize(400, 180));
  EXPECT_EQ(shown.widget->minimumSize(), QSize(400, 180));
  EXPECT_EQ(shown.widget->maximumSize(), QSize(400, 180));
  const Qt::WindowFlags flags = shown.widget->windowFlags();
  EXPECT_TRUE(flags & Qt::WindowTitleHint);
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
}

TEST(WindowPeer, StyleMaskChoosesTheButtons) {
  using x11::ui::windowFlagsForStyle;
  // The mask is translated without a window, so combinations that makeWindow() doesn't use can be
  // checked too.
  EXPECT_TRUE(windowFlagsForStyle(NSWindowStyleMaskBorderless) & Qt::FramelessWindowHint);
  const auto all =
      windowFlagsForStyle(NSWindowStyleMaskTitled | NSWindowStyleMaskClosable |
                          NSWindowStyleMaskMiniaturizable | NSWindowStyleMaskResizable);
  EXPECT_TRUE(all & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(all & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(windowFlagsForStyle(NSWindowStyleMaskTitled) & Qt::WindowCloseButtonHint);
}

TEST(WindowPeer, IsCentredHorizontallyAndInTheUpperHalfOfTheScreen) {
  ShownWindow shown;
  ASSERT_NE(shown.widget, nullptr);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const QRect placed = shown.widget->geometry();
  // QRect::center() rounds to whole pixels, hence the tolerance of one.
  EXPECT_NEAR(placed.center().x(), screen.center().x(), 1);
  // The model places windows a little above the middle; in Qt's coordinates that is a smaller y.
  EXPECT_LT(placed.center().y(), screen.center().y());
  EXPECT_GT(placed.top(), screen.top());
}

TEST(WindowPeer, TheCloseButtonAsksTheModelWhichClosesAndTellsTheDelegate) {
  ShownWindow shown;
  ASSERT_NE(shown.widget, nullptr);
  // A new QCloseEvent starts out accepted, so finding it unaccepted below shows that the widget
  // refused it and left the closing to the model.
  QCloseEvent close;
  QApplication::sendEvent(shown.widget, &close);
  EXPECT_FALSE(close.isAccepted());
  // The count covers everything recorded since setDelegate, so showing the window must not have
  // added an entry. ASSERT guards the index on the next line.
  ASSERT_EQ(shown.delegate->received.size(), 1u);
  EXPECT_EQ(shown.delegate->received[0].selector, "windowWillClose:");
  EXPECT_FALSE(shown.window->isVisible());
  EXPECT_FALSE(shown.widget->isVisible());
}

TEST(WindowPeer, ClosingInTheModelHidesTheWidgetAndReleasingItRemovesIt) {
  auto shown = std::make_unique<ShownWindow>();
  // QPointer becomes null when the widget is destroyed; the raw pointer in ShownWindow would
  // dangle.
  QPointer<QWidget> widget = shown->widget;
  ASSERT_TRUE(widget);
  shown->window->close();
  EXPECT_FALSE(widget->isVisible());
  shown.reset();
  // Removal need not be complete when reset() returns, so the check waits until after settle().
  settle();
  EXPECT_TRUE(widget.isNull());
}

TEST(WindowPeer, KeyPressesGoToTheFirstResponderWithTheirKeyCodeAndFlags) {
  ShownWindow shown;
  auto probe = std::make_shared<ProbeView>(NSMakeRect(10, 10, 50, 20));
  shown.window->contentView()->addSubview(probe);
  ASSERT_TRUE(shown.window->makeFirstResponder(probe.get()));
  pressKey(*shown.widget, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier, kXK);
  ASSERT_EQ(probe->keys.size(), 1u);
  // 40 is the macOS key code of K, not Qt's value for the key. Qt's control modifier has to arrive
  // as Control, not Command.
  EXPECT_EQ(probe->keys[0].code, 40);
  EXPECT_EQ(probe->keys[0].flags, NSEventModifierFlagControl | NSEventModifierFlagShift);
  // A modifier pressed alone is no key press.
  pressKey(*shown.widget, Qt::Key_Control, Qt::ControlModifier, kXControlL);
  EXPECT_EQ(probe->keys.size(), 1u);
}

TEST(WindowPeer, LocalMonitorsSeeTheWindowsKeyPressesFirstAndMaySwallowThem) {
  ShownWindow shown;
  auto probe = std::make_shared<ProbeView>(NSMakeRect(10, 10, 50, 20));
  shown.window->contentView()->addSubview(probe);
  shown.window->makeFirstResponder(probe.get());
  std::vector<uint16_t> seen;
  // Returning an empty event swallows the key press. The callback holds `seen` by reference, so
  // the monitor has to be removed before that vector goes out of scope.
  id monitor = NSEvent::addLocalMonitorForEventsMatchingMask(
      NSEventMaskKeyDown, [&](const std::shared_ptr<NSEvent>& event) {
        seen.push_back(event->keyCode());
        return std::shared_ptr<NSEvent>();
      });
  ASSERT_TRUE(monitor);
  pressKey(*shown.widget, Qt::Key_A, Qt::NoModifier, kXA);
  NSEvent::removeMonitor(monitor);
  pressKey(*shown.widget, Qt::Key_A, Qt::NoModifier, kXA);
  // 0 is the key code of A, not a missing value. The first press reaches the monitor alone and the
  // second, after removal, reaches the probe alone, so each ends with one entry.
  EXPECT_EQ(seen, std::vector<uint16_t>{0});
  EXPECT_EQ(probe->keys.size(), 1u);
}

TEST(WindowPeer, ScreenFrameIsTheAvailableAreaInBottomLeftCoordinates) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QRect available = screen->availableGeometry();
  const NSRect frame = NSScreenVisibleFrame();
  EXPECT_EQ(frame.size.width, available.width());
  EXPECT_EQ(frame.size.height, available.height());
  // QRect::bottom() is the last row inside the rectangle, hence the extra 1. On a screen 1080 high
  // with an available area from y 30 and 1010 high, bottom() is 1039 and the origin is 1080 - 1039
  // - 1 = 40.
  EXPECT_EQ(frame.origin.y, screen->geometry().height() - available.bottom() - 1);
}

}  // namespace
