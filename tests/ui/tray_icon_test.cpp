// The tray icon drawn from the program's menu data: its icon and name, the rows in order, and
// the rows' keys, which work while the menu is open and only then.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTest>

#include "platform/qt/ui/interface_widgets.h"
#include "platform/qt/ui/symbol_icons.h"
#include "platform/qt/ui/tray_menu.h"
#include "tests/ui/ui_test_support.h"

namespace {

using platform::MenuRow;
using ui_test::settle;

// The program's menu, each row noting its name when chosen.
struct Tray {
  std::vector<std::string> chosen;
  std::unique_ptr<platform::TrayIcon> item;

  // Gives the menu seven rows, which the tests address by index: version 0, updates 2, preferences
  // 4, quit 6, with separators at 1, 3 and 5. A row added here shifts those indexes.
  explicit Tray(const std::string& symbol = "arrow.left.arrow.right") {
    platform::TrayMenu menu{symbol, "Pendulumware", {}};
    menu.rows.push_back({MenuRow::Kind::Action, "Pendulumware v1.1", false, "", {}});
    menu.rows.push_back(MenuRow::separator());
    menu.rows.push_back(row("Check for Updates...", ""));
    menu.rows.push_back(MenuRow::separator());
    menu.rows.push_back(row("Preferences...", ","));
    menu.rows.push_back(MenuRow::separator());
    menu.rows.push_back(row("Quit Pendulumware", "q"));
    item = qtkit::ui::makeTrayIcon(std::move(menu));
  }

  MenuRow row(const std::string& title, const std::string& key) {
    // `title` is copied into the callback because the reference parameter may not outlive this
    // call. `this` is captured too, so a Tray must stay at its address while its menu can still
    // call back.
    return {MenuRow::Kind::Action, title, true, key, [this, title] { chosen.push_back(title); }};
  }

  // Looks the icon up by object name below the application object, so it needs no Tray instance
  // and gives null once the icon is gone.
  static QSystemTrayIcon* icon() {
    return QCoreApplication::instance()->findChild<QSystemTrayIcon*>("pendulumware-status-item");
  }
  static QMenu* menu() { return icon() ? icon()->contextMenu() : nullptr; }
};

TEST(TrayIcon, IsTheArrowSymbolNamedPendulumware) {
  Tray tray;
  QSystemTrayIcon* icon = Tray::icon();
  ASSERT_NE(icon, nullptr);
  EXPECT_FALSE(icon->icon().isNull());
  EXPECT_EQ(icon->toolTip(), "Pendulumware");
  ASSERT_NE(Tray::menu(), nullptr);
  EXPECT_EQ(Tray::menu()->accessibleName(), "Pendulumware");
  // With no tray on this desktop the icon waits to be shown by one.
  EXPECT_TRUE(icon->isVisible());
}

TEST(TrayIcon, WithoutATraySaysOnceThatTheIconAppearsWhenOneStarts) {
  // A precondition of the test: where a tray is running, there would be nothing to announce.
  ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
  // Capturing starts before the Tray is built, since building it is what prints the line.
  testing::internal::CaptureStderr();
  Tray tray;
  const std::string said = testing::internal::GetCapturedStderr();
  const std::string line =
      "pendulumware: no system tray is running yet; the icon appears when one starts\n";
  const size_t first = said.find(line);
  EXPECT_NE(first, std::string::npos) << said;
  // Searching on from `first + 1` would find a second copy. If there was no first copy, `npos + 1`
  // wraps to 0 and the whole text is searched again, so only the expectation above fails.
  EXPECT_EQ(said.find(line, first + 1), std::string::npos) << said;
}

TEST(TrayIcon, TheMenuShowsTheRowsInOrderWithTheirKeys) {
  Tray tray;
  ASSERT_NE(Tray::menu(), nullptr);
  const QList<QAction*> actions = Tray::menu()->actions();
  // Stops the test here on any other count, because the loop below indexes both lists from 0 to 6.
  ASSERT_EQ(actions.size(), 7);
  struct Row {
    QString text;
    bool separator;
    bool enabled;
    QString keys;
  };
  const Row rows[] = {
      {"Pendulumware v1.1", false, false, ""},      {"", true, false, ""},
      {"Check for Updates...", false, true, ""},    {"", true, false, ""},
      {"Preferences...", false, true, "Ctrl+,"},    {"", true, false, ""},
      {"Quit Pendulumware", false, true, "Ctrl+Q"},
  };
  for (int i = 0; i < 7; ++i) {
    const Row& row = rows[i];
    EXPECT_EQ(actions[i]->isSeparator(), row.separator) << i;
    // For a separator only its kind matters; the other columns of its row are filler.
    if (row.separator)
      continue;
    EXPECT_EQ(actions[i]->text(), row.text) << i;
    EXPECT_EQ(actions[i]->isEnabled(), row.enabled) << i;
    // The model holds the bare key, such as "q"; the action must carry the whole combination, here
    // "Ctrl+Q".
    EXPECT_EQ(actions[i]->shortcut().toString(QKeySequence::NativeText), row.keys) << i;
  }
}

TEST(TrayIcon, ChoosingARowCallsItsActionOnceTheMenuHasClosed) {
  Tray tray;
  QMenu* menu = Tray::menu();
  ASSERT_NE(menu, nullptr);
  // Index 4 is "Preferences...". The callback is expected from the event loop and not from within
  // trigger(), so `chosen` stays empty until settle() runs.
  menu->actions()[4]->trigger();
  EXPECT_TRUE(tray.chosen.empty());
  settle();
  EXPECT_EQ(tray.chosen, std::vector<std::string>{"Preferences..."});
  // The disabled version row does nothing.
  menu->actions()[0]->trigger();
  settle();
  // The size is still 1 from the earlier choice, so the disabled row added nothing.
  EXPECT_EQ(tray.chosen.size(), 1u);
}

TEST(TrayIcon, TheKeysShownBesideRowsChooseThemWhileTheMenuIsOpen) {
  struct Press {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::vector<std::string> chosen;
  };
  const Press presses[] = {
      {Qt::Key_Q, Qt::ControlModifier, {"Quit Pendulumware"}},
      {Qt::Key_Comma, Qt::ControlModifier, {"Preferences..."}},
      // Not the keys shown: the menu stays open and nothing is chosen.
      {Qt::Key_Q, Qt::ControlModifier | Qt::ShiftModifier, {}},
      {Qt::Key_W, Qt::ControlModifier, {}},
  };
  for (const Press& press : presses) {
    // A fresh Tray for each press keeps an earlier choice out of `chosen`.
    Tray tray;
    QMenu* menu = Tray::menu();
    ASSERT_NE(menu, nullptr);
    menu->popup(QPoint(100, 100));
    // The key is sent only once the menu is really on screen, as the keys are meant to work just
    // while it is open.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    QTest::keyClick(menu, press.key, press.modifiers);
    settle();
    EXPECT_EQ(tray.chosen, press.chosen)
        << QKeySequence(press.key | press.modifiers).toString().toStdString();
    // The menu closes exactly when a row was chosen: Ctrl+Q closes it, Ctrl+W leaves it open.
    EXPECT_EQ(menu->isVisible(), press.chosen.empty());
    // Needed after the presses that choose nothing, whose popup would otherwise still be open.
    menu->hide();
  }
}

TEST(TrayIcon, TheKeysDoNothingWhileTheMenuIsClosed) {
  Tray tray;
  QWidget window;
  window.show();
  // Qt matches shortcuts against the active window. Without this wait the key could go unanswered
  // for that reason alone, and the test would prove nothing.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
  settle();
  EXPECT_TRUE(tray.chosen.empty());
}

TEST(TrayIcon, KeyHintsAreCtrlWithThePrintableKey) {
  struct Row {
    std::string key;
    QString shown;
  };
  // A capital letter brings Shift with it: "q" gives Ctrl+Q and "Q" gives Ctrl+Shift+Q. An empty
  // key, a control character and a text of two characters give no hint at all.
  const Row rows[] = {
      {",", "Ctrl+,"}, {"q", "Ctrl+Q"}, {"Q", "Ctrl+Shift+Q"}, {"", ""}, {"\r", ""}, {"ab", ""},
  };
  for (const Row& row : rows) {
    const MenuRow menuRow{MenuRow::Kind::Action, "Row", true, row.key, {}};
    EXPECT_EQ(qtkit::ui::keyHintFor(menuRow).toString(QKeySequence::NativeText), row.shown)
        << row.key;
  }
}

TEST(TrayIcon, WithoutTheSymbolTheItemStillExistsWithNoIcon) {
  Tray tray("no.such.symbol");
  QSystemTrayIcon* icon = Tray::icon();
  ASSERT_NE(icon, nullptr);
  EXPECT_TRUE(icon->icon().isNull());
  // The missing picture keeps it hidden, not the missing tray: with the arrow symbol the icon
  // counts as visible on this same desktop.
  EXPECT_FALSE(icon->isVisible());
  EXPECT_EQ(icon->toolTip(), QStringLiteral("Pendulumware"));
}

TEST(TrayIcon, DestroyingTheItemRemovesTheIcon) {
  auto tray = std::make_unique<Tray>();
  // A QPointer turns null when its object is destroyed, so the checks after the reset never touch
  // freed memory.
  QPointer<QSystemTrayIcon> icon = Tray::icon();
  QPointer<QMenu> menu = Tray::menu();
  ASSERT_TRUE(icon && menu);
  tray.reset();
  // Lets deferred deletions happen, so the test holds whether the objects go at once or through
  // deleteLater().
  settle();
  EXPECT_TRUE(icon.isNull());
  EXPECT_TRUE(menu.isNull());
}

TEST(SymbolIcons, TheArrowSymbolDrawsAtEveryPanelSize) {
  const QIcon icon = qtkit::ui::symbolIcon("arrow.left.arrow.right");
  ASSERT_FALSE(icon.isNull());
  for (int size : {16, 22, 24, 32, 48}) {
    const QImage drawn = icon.pixmap(size, size).toImage();
    // QIcon may return a smaller pixmap than the one asked for, and the loops below read pixels up
    // to `size`.
    ASSERT_EQ(drawn.width(), size);
    // Counts pixels with an alpha above 200 of 255, which leaves out the faint ones along smoothed
    // edges.
    int opaque = 0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x)
        opaque += qAlpha(drawn.pixel(x, y)) > 200;
    }
    // Two arrows cover a good part of the square, and leave space around them.
    EXPECT_GT(opaque, size * size / 5) << size;
    // Both bounds are whole numbers: at size 16 there are 256 pixels, the bounds are 51 and 204,
    // and 52 to 203 opaque pixels pass.
    EXPECT_LT(opaque, size * size * 4 / 5) << size;
  }
  EXPECT_TRUE(qtkit::ui::symbolIcon("no.such.symbol").isNull());
}

// The icon is dark arrows on a light halo whatever the panel behind it: in the middle of the upper
// arrow's shaft, just above its edge, and well clear of it.
TEST(SymbolIcons, TheIconShowsDarkArrowsOverALightHalo) {
  const QIcon icon = qtkit::ui::symbolIcon("arrow.left.arrow.right");
  for (int size : {24, 48}) {
    const QImage pixels = icon.pixmap(size, size).toImage();
    ASSERT_EQ(pixels.size(), QSize(size, size));
    // Takes points on a grid of 24 by 24 and scales them to the drawn size: (15, 7) is pixel (15,
    // 7) at size 24 and (30, 14) at size 48.
    const auto at = [&](double x, double y) {
      return pixels.pixelColor(int(x * size / 24), int(y * size / 24));
    };
    // All three points share column 15 and differ only in height, going up from the shaft through
    // the halo to the empty space above.
    const QColor shaft = at(15, 7), halo = at(15, 5), clear = at(15, 2);
    EXPECT_EQ(shaft.alpha(), 255) << size;
    EXPECT_LT(shaft.lightness(), 80) << size;
    EXPECT_GT(halo.alpha(), 200) << size;
    EXPECT_GT(halo.lightness(), 200) << size;
    EXPECT_EQ(clear.alpha(), 0) << size;
  }
}

}  // namespace
