// The widgets of a window's views: where they sit, what they show, and what a click does.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "platform/box.h"
#include "platform/button.h"
#include "platform/text_field.h"
#include "platform/x11/ui/mirrored_widgets.h"
#include "platform/x11/ui/palette_colors.h"
#include "tests/ui/ui_test_support.h"

namespace {

using namespace ui_test;

// Builds views in a window through the AppKit-style classes and checks the Qt widgets that mirror
// them. Changes go both ways: setting a frame, text, colour or state on a view shows in its
// widget, and a click or key on the widget reaches the view or its target. Views measure from the
// bottom left and widgets from the top left, so expected positions are worked out from the content
// height of 180. The window has to be titled and shown before its widget can be looked up.
class Controls : public ::testing::Test {
 protected:
  void SetUp() override {
    window->setTitle("Controls");
    window->makeKeyAndOrderFront(nullptr);
    widget = topLevelTitled("Controls");
    ASSERT_NE(widget, nullptr);
  }
  void TearDown() override { window->close(); }

  // Clicks where the user would: on the widget under the point.
  void clickAt(QPoint point) {
    // The innermost widget under the point gets the click, as with a real pointer, so a test can
    // tell whether a label or box passes it on. A point with no child fails the test and sends
    // nothing.
    QWidget* under = widget->childAt(point);
    ASSERT_NE(under, nullptr);
    // The point is given in window coordinates, while mouseClick expects those of the widget it is
    // sent to.
    QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(widget, point));
  }

  std::shared_ptr<NSWindow> window = makeWindow();
  // Found by title in SetUp and not owned here; the window is what the fixture holds.
  QWidget* widget = nullptr;
  // Bound from the window, so it must stay declared after it: members are initialised in
  // declaration order.
  NSView& content = *window->contentView();
};

TEST_F(Controls, FramesAreFlippedFromTheBottomLeft) {
  auto label = NSTextField::labelWithString("Toggle Shortcut:");
  label->setFrame(NSMakeRect(24, 124, 130, 22));
  content.addSubview(label);
  auto* shown = childWithText<QLabel>(*widget, "Toggle Shortcut:");
  ASSERT_NE(shown, nullptr);
  // The top edge is the height less the bottom and the view's own height: 180 - 124 - 22 = 34.
  EXPECT_EQ(shown->geometry(), QRect(24, 180 - 124 - 22, 130, 22));
  // Moving a view already in the window moves its widget at once; the new top is 180 - 0 - 20 =
  // 160.
  label->setFrame(NSMakeRect(30, 0, 100, 20));
  EXPECT_EQ(shown->geometry(), QRect(30, 160, 100, 20));
}

TEST_F(Controls, SubviewsFollowTheirViewAndItsSize) {
  auto group = std::make_shared<ProbeView>(NSMakeRect(160, 120, 200, 30));
  auto inner = NSTextField::labelWithString("inner");
  inner->setFrame(NSMakeRect(8, 6, 184, 18));
  inner->setAutoresizingMask(NSViewWidthSizable | NSViewHeightSizable);
  group->addSubview(inner);
  content.addSubview(group);
  auto* shown = childWithText<QLabel>(*widget, "inner");
  ASSERT_NE(shown, nullptr);
  // The group's top is at 180 - 150 = 30, and the label sits 30 - 6 - 18 = 6 below it, so 36 in
  // the window.
  EXPECT_EQ(shown->mapTo(widget, QPoint(0, 0)), QPoint(168, 180 - 150 + 6));
  EXPECT_EQ(shown->size(), QSize(184, 18));
  group->setFrame(NSMakeRect(160, 120, 240, 40));
  // The group grew by 40 by 10 and the label takes up all of it, 184 + 40 and 18 + 10. Its margins
  // stay, so it is still 6 below the group's top.
  EXPECT_EQ(shown->size(), QSize(224, 28));
  EXPECT_EQ(shown->mapTo(widget, QPoint(0, 0)), QPoint(168, 180 - 160 + 6));
}

TEST_F(Controls, LabelsShowTheirTextFontColourAndLineLimit) {
  auto label = NSTextField::labelWithString(
      "Click the field and press your shortcut. Must include Cmd, Ctrl, or Opt. Press Esc to "
      "cancel. This sentence is added so that the text runs past two lines of this label.");
  label->setFrame(NSMakeRect(24, 80, 360, 36));
  label->setFont(NSFont::systemFontOfSize(11));
  label->setTextColor(NSColor::secondaryLabelColor());
  label->setLineBreakMode(NSLineBreakByWordWrapping);
  label->setMaximumNumberOfLines(2);
  content.addSubview(label);
  // Looked up by type, since the widget's text is cut short and no longer equals the label's.
  auto labels = widget->findChildren<QLabel*>();
  ASSERT_EQ(labels.size(), 1);
  QLabel& shown = *labels[0];
  EXPECT_TRUE(shown.wordWrap());
  EXPECT_EQ(QFontInfo(shown.font()).pixelSize(), 11);
  // The lines are broken in the text itself, so the limit shows as two pieces, the last ending in
  // an ellipsis.
  EXPECT_EQ(shown.text().split('\n').size(), 2);
  EXPECT_TRUE(shown.text().endsWith(QChar(0x2026)));
  EXPECT_EQ(shown.palette().color(QPalette::WindowText),
            x11::ui::resolveColor(NSColor::secondaryLabelColor(), QApplication::palette()));
  // The accessible name keeps the whole string, including what the ellipsis hides.
  EXPECT_EQ(shown.accessibleName().toStdString(), label->stringValue());

  label->setStringValue("Changed");
  EXPECT_EQ(shown.text(), "Changed");
}

TEST_F(Controls, BoxesPaintTheirFillBorderAndRoundedCorners) {
  auto box = std::make_shared<NSBox>(NSMakeRect(20, 20, 200, 30));
  box->setBoxType(NSBoxCustom);
  box->setBorderWidth(1.0);
  box->setCornerRadius(6.0);
  box->setFillColor(NSColor::controlBackgroundColor());
  box->setBorderColor(NSColor::separatorColor());
  content.addSubview(box);
  QWidget* shown = nullptr;
  for (QWidget* child : widget->findChildren<QWidget*>()) {
    // A box has no text to search for, so its widget is found by class.
    if (dynamic_cast<x11::ui::BoxWidget*>(child))
      shown = child;
  }
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(QRect(shown->mapTo(widget, QPoint()), shown->size()), QRect(20, 130, 200, 30));
  const QPalette& palette = shown->palette();
  // Each call grabs the widget anew, so it sees colours set since the last one. In a box 30 high
  // with a border of 1, y = 15 lies in the fill and y = 0 on the border.
  auto colourAt = [&](QPoint p) { return shown->grab().toImage().pixelColor(p); };
  EXPECT_EQ(colourAt({100, 15}).rgb(),
            x11::ui::resolveColor(NSColor::controlBackgroundColor(), palette).rgb());
  EXPECT_EQ(colourAt({100, 0}).rgb(),
            x11::ui::resolveColor(NSColor::separatorColor(), palette).rgb());
  // The rounded corner leaves the very corner to the window behind.
  const QColor behind = palette.color(QPalette::Window);
  EXPECT_EQ(colourAt({0, 0}).rgb(), behind.rgb());

  box->setFillColor(NSColor::selectedControlColor().colorWithAlphaComponent(0.15));
  box->setBorderColor(NSColor::selectedControlColor());
  EXPECT_EQ(colourAt({100, 0}).rgb(),
            x11::ui::resolveColor(NSColor::selectedControlColor(), palette).rgb());
  // A light tint of the selection colour over the window.
  const QColor tint = palette.color(QPalette::Highlight);
  const QColor fill = colourAt({100, 15});
  // At an alpha of 0.15 a channel of 240 behind and 40 in the tint would give 204 + 6 = 210; the
  // tolerance of 3 allows for rounding.
  EXPECT_NEAR(fill.red(), behind.red() * 0.85 + tint.red() * 0.15, 3);
  EXPECT_NEAR(fill.blue(), behind.blue() * 0.85 + tint.blue() * 0.15, 3);
}

TEST_F(Controls, APressOnAViewOrOnTheLabelsInsideItReachesTheViewInContentCoordinates) {
  auto field = std::make_shared<ProbeView>(NSMakeRect(160, 120, 200, 30));
  // The box fills the field, so a press beside the label lands on the box and not on the field
  // itself.
  auto box = std::make_shared<NSBox>(field->bounds());
  auto inner = NSTextField::labelWithString("inner");
  inner->setFrame(NSMakeRect(8, 6, 184, 18));
  field->addSubview(box);
  field->addSubview(inner);
  content.addSubview(field);
  // On the label, then on the box's edge: both are the field's.
  clickAt(QPoint(200, 40));
  clickAt(QPoint(161, 59));
  ASSERT_EQ(field->clicks.size(), 2u);
  // Content coordinates count from the bottom, 180 - 40 = 140. Relative to the field the same
  // press would be at (40, 20).
  EXPECT_EQ(field->clicks[0], (NSPoint{200, 140}));
  EXPECT_EQ(field->clicks[1], (NSPoint{161, 121}));
  // Outside the field nothing reaches it.
  clickAt(QPoint(10, 10));
  EXPECT_EQ(field->clicks.size(), 2u);
}

TEST_F(Controls, TheCheckboxReportsItsStateAfterTheClick) {
  auto target = std::make_shared<RecordingTarget>();
  std::vector<NSControlStateValue> states;
  target->onReceive = [&](const SEL&, const id& sender) {
    // Read while the action runs, which shows that the state has changed before the target is
    // called.
    states.push_back(std::dynamic_pointer_cast<NSButton>(sender)->state());
  };
  auto checkbox =
      NSButton::checkboxWithTitle("Start Pendulumware at login", target, "toggleLogin:");
  checkbox->setFrame(NSMakeRect(24, 48, 300, 22));
  content.addSubview(checkbox);
  auto* shown = childWithText<QCheckBox>(*widget, "Start Pendulumware at login");
  ASSERT_NE(shown, nullptr);
  EXPECT_FALSE(shown->isChecked());
  QTest::mouseClick(shown, Qt::LeftButton);
  QTest::mouseClick(shown, Qt::LeftButton);
  EXPECT_EQ(states,
            (std::vector<NSControlStateValue>{NSControlStateValueOn, NSControlStateValueOff}));
  EXPECT_EQ(target->received[0].selector, "toggleLogin:");
  EXPECT_FALSE(shown->isChecked());
}

TEST_F(Controls, TheCheckboxShowsTheStateTheModelSettlesOn) {
  auto target = std::make_shared<RecordingTarget>();
  auto checkbox = NSButton::checkboxWithTitle("Refused", target, "toggleLogin:");
  // The action puts the box back, as a refused change does.
  target->onReceive = [&](const SEL&, const id&) { checkbox->setState(NSControlStateValueOff); };
  checkbox->setFrame(NSMakeRect(24, 48, 300, 22));
  content.addSubview(checkbox);
  auto* shown = childWithText<QCheckBox>(*widget, "Refused");
  ASSERT_NE(shown, nullptr);
  // The click turns the box on and the action turns it off again, so the widget must follow the
  // model and not keep its own toggle.
  QTest::mouseClick(shown, Qt::LeftButton);
  EXPECT_EQ(checkbox->state(), NSControlStateValueOff);
  EXPECT_FALSE(shown->isChecked());
}

TEST_F(Controls, TheDefaultPushButtonIsPressedByClickAndByReturn) {
  auto target = std::make_shared<RecordingTarget>();
  auto done = std::make_shared<NSButton>(NSMakeRect(300, 12, 80, 28));
  done->setBezelStyle(NSBezelStyleRounded);
  done->setTitle("Done");
  // The carriage return as key equivalent is what makes the button the window's default.
  done->setKeyEquivalent("\r");
  done->setTarget(target);
  done->setAction("closeWindow");
  content.addSubview(done);
  auto* shown = childWithText<QPushButton>(*widget, "Done");
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->geometry(), QRect(300, 140, 80, 28));
  EXPECT_TRUE(shown->isDefault());
  // The button takes no focus, so Return is sent to the window and has to find the default button
  // from there.
  EXPECT_EQ(shown->focusPolicy(), Qt::NoFocus);
  QTest::mouseClick(shown, Qt::LeftButton);
  pressKey(*widget, Qt::Key_Return, Qt::NoModifier, kXReturn);
  // Return with Control held is no press of the default button.
  pressKey(*widget, Qt::Key_Return, Qt::ControlModifier, kXReturn);
  // One from the click and one from plain Return; Control+Return would have made a third.
  ASSERT_EQ(target->received.size(), 2u);
  EXPECT_EQ(target->received[1].selector, "closeWindow");

  done->setEnabled(false);
  EXPECT_FALSE(shown->isEnabled());
}

}  // namespace
