// How the model's values become Qt's: colours by role, fonts by size, key presses, menu key
// combinations, symbol images, and labels cut to their line limit.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <xcb/xproto.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include "platform/image.h"
#include "platform/menu.h"
#include "platform/x11/ui/key_translation.h"
#include "platform/x11/ui/mirrored_widgets.h"
#include "platform/x11/ui/model_fonts.h"
#include "platform/x11/ui/palette_colors.h"
#include "platform/x11/ui/symbol_icons.h"
#include "platform/x11/ui/tray_menu.h"
#include "tests/ui/ui_test_support.h"

namespace {

using namespace x11::ui;

// Sets the four roles that the colour tests compare against; a role left out would come from the
// default palette and be the same in both looks.
QPalette paletteOf(QColor window, QColor text, QColor base, QColor highlight) {
  QPalette p;
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::Base, base);
  p.setColor(QPalette::Highlight, highlight);
  return p;
}

const QPalette kLight =
    paletteOf(QColor(239, 239, 239), Qt::black, Qt::white, QColor(48, 140, 198));
const QPalette kDark =
    paletteOf(QColor(42, 42, 42), Qt::white, QColor(30, 30, 30), QColor(42, 130, 218));

TEST(PaletteColors, EachRoleTakesItsColourFromThePaletteOfEitherLook) {
  for (const QPalette& p : {kLight, kDark}) {
    // The palettes give these three roles different colours, so a mix-up between roles shows as a
    // failure.
    EXPECT_EQ(resolveColor(NSColor::controlBackgroundColor(), p), p.color(QPalette::Base));
    EXPECT_EQ(resolveColor(NSColor::selectedControlColor(), p), p.color(QPalette::Highlight));
    EXPECT_EQ(resolveColor(NSColor::labelColor(), p), p.color(QPalette::WindowText));
  }
}

TEST(PaletteColors, SeparatorAndSecondaryTextLieBetweenBackgroundAndTextInBothLooks) {
  for (const QPalette& p : {kLight, kDark}) {
    const int window = p.color(QPalette::Window).lightness();
    const int text = p.color(QPalette::WindowText).lightness();
    // Both roles are blends rather than palette entries, so the test checks their place between
    // the two ends instead of an exact value. The role is printed to tell which one failed.
    for (const NSColor& role : {NSColor::separatorColor(), NSColor::secondaryLabelColor()}) {
      const int l = resolveColor(role, p).lightness();
      EXPECT_GT(l, std::min(window, text)) << role.role();
      EXPECT_LT(l, std::max(window, text)) << role.role();
    }
    // Secondary text stays well readable; the separator is a faint line.
    const int separator = resolveColor(NSColor::separatorColor(), p).lightness();
    // The distance from the background stands for contrast, and taking its absolute value makes
    // one check serve the light and the dark look.
    const int secondary = resolveColor(NSColor::secondaryLabelColor(), p).lightness();
    EXPECT_GT(std::abs(secondary - window), std::abs(separator - window));
  }
}

TEST(PaletteColors, AlphaOfTheModelColourIsKept) {
  const QColor tint =
      resolveColor(NSColor::selectedControlColor().colorWithAlphaComponent(0.15), kLight);
  // The tolerance is there because QColor stores alpha as an integer, so 0.15 does not come back
  // exactly.
  EXPECT_NEAR(tint.alphaF(), 0.15, 0.01);
  // rgb() reports an opaque value whatever the alpha, so this compares the colour alone.
  EXPECT_EQ(tint.rgb(), kLight.color(QPalette::Highlight).rgb());
}

TEST(ModelFonts, AModelPointIsALogicalPixel) {
  const QFont base = QApplication::font();
  for (double size : {11.0, 13.0}) {
    const QFont font = fontForModel(NSFont::systemFontOfSize(size), base, 96);
    // Converts points back to pixels: at 96 dots per inch a model size of 13 is 9.75 points, and
    // 9.75 * 96 / 72 = 13.
    EXPECT_NEAR(font.pointSizeF() * 96 / 72, size, 0.01);
    EXPECT_EQ(font.family(), base.family());
  }
  // Without a model font the base font is used as it is, size included.
  EXPECT_EQ(fontForModel(std::nullopt, base, 96), base);
}

TEST(KeyTranslation, XModifierStateBecomesEventFlags) {
  struct Row {
    uint16_t state;
    NSEventModifierFlags flags;
  };
  // Mod1 stands for Option and Mod4 for Command. The combined row shows that flags add up rather
  // than the first match winning.
  const Row rows[] = {
      {XCB_MOD_MASK_CONTROL, NSEventModifierFlagControl},
      {XCB_MOD_MASK_1, NSEventModifierFlagOption},
      {XCB_MOD_MASK_4, NSEventModifierFlagCommand},
      {XCB_MOD_MASK_SHIFT, NSEventModifierFlagShift},
      {XCB_MOD_MASK_LOCK, NSEventModifierFlagCapsLock},
      {XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT,
       NSEventModifierFlagControl | NSEventModifierFlagShift},
      // Num Lock (Mod2) has no flag of its own.
      {XCB_MOD_MASK_2, 0},
  };
  for (const Row& row : rows)
    EXPECT_EQ(modifierFlagsFromXState(row.state), row.flags) << row.state;
}

// Modifiers come from two sources. Control, Shift, Alt and Meta are read from Qt's modifiers,
// while Caps Lock, for which Qt has no modifier, comes from the native X state.
TEST(KeyTranslation, PressesCarryThePhysicalKeyItsFlagsAndItsText) {
  struct Row {
    const char* name;
    int qtKey;
    Qt::KeyboardModifiers modifiers;
    uint32_t xKeycode;
    uint32_t xState;
    uint16_t keyCode;
    NSEventModifierFlags flags;
    std::string characters;
  };
  // The key code follows the physical key, and A has code 0, so 0 is a valid code and cannot mean
  // "no key". The characters ignore the modifiers: Control+Shift+K still gives a lower case "k".
  const Row rows[] = {
      {"Control+Shift+K", Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier, ui_test::kXK, 0, 40,
       NSEventModifierFlagControl | NSEventModifierFlagShift, "k"},
      {"Super+Alt+A", Qt::Key_A, Qt::MetaModifier | Qt::AltModifier, ui_test::kXA, 0, 0,
       NSEventModifierFlagCommand | NSEventModifierFlagOption, "a"},
      {"Return", Qt::Key_Return, Qt::NoModifier, ui_test::kXReturn, 0, 36, 0, "\r"},
      {"Escape", Qt::Key_Escape, Qt::NoModifier, ui_test::kXEscape, 0, 53, 0, "\x1b"},
      {"A with Caps Lock", Qt::Key_A, Qt::NoModifier, ui_test::kXA, XCB_MOD_MASK_LOCK, 0,
       NSEventModifierFlagCapsLock, "a"},
  };
  for (const Row& row : rows) {
    // The last three arguments are the native scan code, virtual key and modifiers. The X keycode
    // travels as the scan code, and the virtual key stays 0.
    QKeyEvent event(QEvent::KeyPress, row.qtKey, row.modifiers, row.xKeycode, 0, row.xState);
    const auto press = keyPressFromQt(event);
    // An empty result must stop the test here, since the lines below dereference it.
    ASSERT_TRUE(press) << row.name;
    EXPECT_EQ(press->keyCode, row.keyCode) << row.name;
    EXPECT_EQ(press->flags, row.flags) << row.name;
    EXPECT_EQ(press->charactersIgnoringModifiers, row.characters) << row.name;
  }
}

TEST(KeyTranslation, ModifierKeysAloneAndUnknownKeysAreNoPresses) {
  QKeyEvent control(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier, ui_test::kXControlL, 0,
                    0);
  EXPECT_FALSE(keyPressFromQt(control));
  // The native scan code is 0, so no physical key is known; Qt's own Key_A is not enough to make a
  // press.
  QKeyEvent unknown(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, 0, 0, 0);
  EXPECT_FALSE(keyPressFromQt(unknown));
}

// Text is UTF-8, so the one letter odiaeresis gives two bytes. The keypad's Enter types the same
// as Return, and a function key gives an empty string rather than an error.
TEST(KeyTranslation, KeySymbolsGiveTheTextTheyType) {
  EXPECT_EQ(charactersForKeysym(XKB_KEY_Return), "\r");
  EXPECT_EQ(charactersForKeysym(XKB_KEY_KP_Enter), "\r");
  EXPECT_EQ(charactersForKeysym(XKB_KEY_k), "k");
  EXPECT_EQ(charactersForKeysym(XKB_KEY_odiaeresis), "\xc3\xb6");
  EXPECT_EQ(charactersForKeysym(XKB_KEY_F5), "");
}

TEST(TrayMenuKeys, CommandKeyEquivalentsShowAsCtrl) {
  struct Row {
    std::string key;
    NSEventModifierFlags mask;
    QString shown;
  };
  // An upper case letter implies Shift: "q" shows as Ctrl+Q, but "Q" as Ctrl+Shift+Q with the same
  // mask. An empty key gives an empty sequence, even though the mask names Command.
  const Row rows[] = {
      {",", NSEventModifierFlagCommand, "Ctrl+,"},
      {"q", NSEventModifierFlagCommand, "Ctrl+Q"},
      {"Q", NSEventModifierFlagCommand, "Ctrl+Shift+Q"},
      {"p", NSEventModifierFlagCommand | NSEventModifierFlagOption, "Ctrl+Alt+P"},
      {"", NSEventModifierFlagCommand, ""},
  };
  for (const Row& row : rows) {
    NSMenuItem item("Row", "act", row.key);
    item.setKeyEquivalentModifierMask(row.mask);
    EXPECT_EQ(keySequenceFor(item).toString(QKeySequence::NativeText), row.shown) << row.key;
  }
}

TEST(SymbolImages, TheArrowSymbolExistsAndDrawsAtEveryPanelSize) {
  EXPECT_TRUE(NSImageSystemSymbolExists("arrow.left.arrow.right"));
  const auto image = NSImage::imageWithSystemSymbolName("arrow.left.arrow.right", "Pendulumware");
  // The image is dereferenced from here on, so a missing one has to end the test.
  ASSERT_TRUE(image);
  EXPECT_EQ(image->accessibilityDescription(), "Pendulumware");
  const QIcon icon = iconForImage(image.get());
  ASSERT_FALSE(icon.isNull());
  for (int size : {16, 22, 24, 32, 48}) {
    const QImage drawn = icon.pixmap(size, size).toImage();
    // The loops below read size pixels in a row, and an icon may give a smaller pixmap than was
    // asked for.
    ASSERT_EQ(drawn.width(), size);
    int opaque = 0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x)
        opaque += qAlpha(drawn.pixel(x, y)) > 200;
    }
    // Two arrows cover a good part of the square, and leave space around them.
    EXPECT_GT(opaque, size * size / 5) << size;
    EXPECT_LT(opaque, size * size * 4 / 5) << size;
  }
}

TEST(SymbolImages, AnUnknownNameGivesNoImage) {
  EXPECT_FALSE(NSImageSystemSymbolExists("no.such.symbol"));
  EXPECT_EQ(NSImage::imageWithSystemSymbolName("no.such.symbol", "Pendulumware"), nullptr);
  // A null image is accepted and gives a null icon, so the result of a failed lookup can be passed
  // straight on.
  EXPECT_TRUE(iconForImage(nullptr).isNull());
}

TEST(LabelLines, LongTextIsCutToItsLineLimitWithAnEllipsis) {
  const QFont font = QApplication::font();
  const QString text =
      "Click the field and press your shortcut. Must include Cmd, Ctrl, or Opt. Press Esc to "
      "cancel. And then a good deal more text that cannot possibly fit into two short lines.";
  const int width = 200;
  // This is the x11::ui function, held to the same rules as any label: at most two lines, each
  // within the width, joined by a line feed.
  const QString cut = textCutToLines(text, font, width, 2);
  const QStringList lines = cut.split('\n');
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[1].endsWith(QChar(0x2026))) << cut.toStdString();
  const QFontMetrics metrics(font);
  for (const QString& line : lines)
    EXPECT_LE(metrics.horizontalAdvance(line), width) << line.toStdString();
  EXPECT_TRUE(text.startsWith(lines[0]));
}

TEST(LabelLines, TextThatFitsIsLeftWhole) {
  const QFont font = QApplication::font();
  EXPECT_EQ(textCutToLines("Short text", font, 300, 2), "Short text");
  // A limit of 0 leaves the text whole too.
  EXPECT_EQ(textCutToLines("Short text", font, 300, 0), "Short text");
}

}  // namespace
