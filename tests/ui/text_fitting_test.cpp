// How the models' frames, sizes and colour roles become Qt's, and how text is laid into the
// space a model gives it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>

#include "platform/qt/ui/model_drawing.h"
#include "platform/qt/ui/text_fitting.h"

namespace {

using namespace qtkit::ui;

// Only these two roles are set, each for all colour groups; the other roles keep the default
// palette's values.
QPalette paletteOf(QColor window, QColor text) {
  QPalette p;
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::WindowText, text);
  return p;
}

// The two looks are opposites in lightness: here the background is at 239 and the text at 0, in
// the dark one 42 and 255.
const QPalette kLight = paletteOf(QColor(239, 239, 239), Qt::black);
const QPalette kDark = paletteOf(QColor(42, 42, 42), Qt::white);

// A size in pixels keeps the widths measured below independent of the screen's resolution.
QFont pixels(int size) {
  QFont font = QApplication::font();
  font.setPixelSize(size);
  return font;
}

TEST(ModelDrawing, FramesAreFlippedFromTheBottomLeft) {
  // The new top is the height less the model's y and the frame's own height: 180 - 124 - 22 = 34.
  EXPECT_EQ(flippedRect({24, 124, 130, 22}, 180), QRect(24, 34, 130, 22));
  EXPECT_EQ(flippedRect({30, 0, 100, 20}, 180), QRect(30, 160, 100, 20));
  // Fractions are rounded after the flip: the top is 20 - 0.6 - 9.6 = 9.8, which becomes 10, and
  // the width 10.5 becomes 11.
  EXPECT_EQ(flippedRect({0.4, 0.6, 10.5, 9.6}, 20), QRect(0, 10, 11, 10));
}

TEST(ModelDrawing, AModelPointIsALogicalPixel) {
  const QFont base = QApplication::font();
  for (double size : {11.0, 13.0}) {
    const QFont font = fontOfSize(base, size, 96);
    // Qt's points are 1/72 inch, so at 96 dots per inch a model size of 11 must become 8.25
    // points, and 13 must become 9.75.
    EXPECT_NEAR(font.pointSizeF() * 96 / 72, size, 0.01);
    EXPECT_EQ(font.family(), base.family());
  }
  // A size of 0 means no size was given, and the base font comes back unchanged.
  EXPECT_EQ(fontOfSize(base, 0, 96), base);
}

TEST(ModelDrawing, DimmerTextAndSeparatorsLieBetweenBackgroundAndTextInBothLooks) {
  for (const QPalette& p : {kLight, kDark}) {
    const int window = p.color(QPalette::Window).lightness();
    const int text = p.color(QPalette::WindowText).lightness();
    for (const QColor& colour : {secondaryTextColor(p), separatorColor(p)}) {
      // The text is darker than the background in one look and lighter in the other, so min and
      // max give the bounds for both. The comparison is strict: a colour equal to either end
      // fails.
      EXPECT_GT(colour.lightness(), std::min(window, text));
      EXPECT_LT(colour.lightness(), std::max(window, text));
      // The colours are opaque, so the lightness compared here is what appears on screen, whatever
      // lies beneath.
      EXPECT_EQ(colour.alpha(), 255);
    }
    // Dimmer text stays well readable; the separator is a faint line.
    EXPECT_GT(std::abs(secondaryTextColor(p).lightness() - window),
              std::abs(separatorColor(p).lightness() - window));
  }
}

TEST(LabelLines, LongTextIsCutToItsLineLimitWithAnEllipsis) {
  const QFont font = QApplication::font();
  const QString text =
      "Click the field and press your shortcut. Must include Ctrl, Alt, or Super. Press Esc to "
      "cancel. And then a good deal more text that cannot possibly fit into two short lines.";
  const int width = 200;
  // The cut text comes back as one string with a line feed between lines, ready for a label.
  const QStringList lines = textCutToLines(text, font, width, 2).split('\n');
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[1].endsWith(QChar(0x2026))) << lines[1].toStdString();
  const QFontMetrics metrics(font);
  for (const QString& line : lines)
    EXPECT_LE(metrics.horizontalAdvance(line), width) << line.toStdString();
  // Only the last line carries the ellipsis; the first is an unaltered start of the text.
  EXPECT_TRUE(text.startsWith(lines[0]));
}

TEST(LabelLines, TextThatFitsIsLeftWhole) {
  const QFont font = QApplication::font();
  EXPECT_EQ(textCutToLines("Short text", font, 300, 2), "Short text");
  // A line limit of 0 does not cut the text down to nothing.
  EXPECT_EQ(textCutToLines("Short text", font, 300, 0), "Short text");
}

TEST(FieldText, ShortTextStaysOnOneLineInTheFieldsFont) {
  // The numbers are the field's width and height and the smallest pixel size the type may shrink
  // to.
  const FittedText fitted = fitIntoField("Ctrl+W", pixels(13), 184, 26, 10);
  EXPECT_EQ(fitted.lines, QStringList{"Ctrl+W"});
  EXPECT_EQ(QFontInfo(fitted.font).pixelSize(), 13);
  EXPECT_FALSE(fitted.shortened);
}

TEST(FieldText, TextTooLongForOneLineTakesTwoInSmallerTypeBrokenBetweenWords) {
  const QString text = "Ctrl+Alt+Super+Shift+Return (unavailable)";
  // Wide enough for the words, too narrow for the whole on one line at 13 pixels.
  const int width = QFontMetrics(pixels(11)).horizontalAdvance("Ctrl+Alt+Super+Shift+Return") + 4;
  // Guards the premise: if the text fitted at 13 pixels, the two-line case would never be reached.
  ASSERT_GT(QFontMetrics(pixels(13)).horizontalAdvance(text), width);
  const FittedText fitted = fitIntoField(text, pixels(13), width, 30, 10);
  ASSERT_EQ(fitted.lines.size(), 2);
  // The space at the break belongs to neither line.
  EXPECT_EQ(fitted.lines, (QStringList{"Ctrl+Alt+Super+Shift+Return", "(unavailable)"}));
  EXPECT_FALSE(fitted.shortened);
  const QFontMetrics metrics(fitted.font);
  // Both lines together must fit the field's height of 30, which is why the type may have to
  // shrink further than the width alone asks.
  EXPECT_LE(2 * metrics.lineSpacing(), 30);
  EXPECT_GE(QFontInfo(fitted.font).pixelSize(), 10);
}

TEST(FieldText, TextThatFitsNowhereLosesItsMiddleOnly) {
  const QString text = "Ctrl+Alt+Super+Shift+Averyveryverylongkeyname (unavailable)";
  const FittedText fitted = fitIntoField(text, pixels(13), 184, 26, 10);
  // The long key name is one unbreakable word, so breaking between words does not help and the
  // text goes back to a single line.
  ASSERT_EQ(fitted.lines.size(), 1);
  EXPECT_TRUE(fitted.shortened);
  const QString shown = fitted.lines[0];
  // With exactly one ellipsis the split gives two ends, which must be the untouched start and end
  // of the original.
  EXPECT_EQ(shown.count(QChar(0x2026)), 1);
  const QStringList ends = shown.split(QChar(0x2026));
  EXPECT_TRUE(text.startsWith(ends[0])) << shown.toStdString();
  EXPECT_TRUE(text.endsWith(ends[1])) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith("(unavailable)")) << shown.toStdString();
  EXPECT_LE(QFontMetrics(fitted.font).horizontalAdvance(shown), 184);
}

}  // namespace
