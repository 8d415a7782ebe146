// The status item as a tray icon: its icon, its name, and a menu that mirrors the model's rows.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>

#include "platform/image.h"
#include "platform/status_bar.h"
#include "platform/x11/ui/symbol_icons.h"
#include "tests/ui/ui_test_support.h"

namespace {

using namespace ui_test;

// The same seven rows as a status item with an NSMenu. The static lookups find the resulting Qt
// objects by name, so they also serve tests that build an item without this struct.
struct Tray {
  // Every row with an action gets this one target, so its `received` list shows whatever was
  // chosen.
  std::shared_ptr<RecordingTarget> target = std::make_shared<RecordingTarget>();
  std::shared_ptr<NSStatusItem> item =
      NSStatusBar::systemStatusBar().statusItemWithLength(NSSquareStatusItemLength);

  // The item already exists here through its field initializer. The rows are added first and the
  // menu is handed over last, when it is complete. Tests rely on the order: version 0, updates 2,
  // preferences 4, quit 6.
  Tray() {
    if (item->button())
      item->button()->setImage(
          NSImage::imageWithSystemSymbolName("arrow.left.arrow.right", "Pendulumware"));
    auto menu = std::make_shared<NSMenu>();
    // This row has neither selector nor target, and it is disabled, so choosing it must send
    // nothing.
    auto version = std::make_shared<NSMenuItem>("Pendulumware v1.1", "", "");
    version->setEnabled(false);
    menu->addItem(version);
    menu->addItem(NSMenuItem::separatorItem());
    addRow(*menu, "Check for Updates...", "checkForUpdates", "");
    menu->addItem(NSMenuItem::separatorItem());
    addRow(*menu, "Preferences...", "openPrefs", ",");
    menu->addItem(NSMenuItem::separatorItem());
    addRow(*menu, "Quit Pendulumware", "quitApp", "q");
    item->setMenu(menu);
  }

  void addRow(NSMenu& menu, const std::string& title, const SEL& action, const std::string& key) {
    auto row = std::make_shared<NSMenuItem>(title, action, key);
    row->setTarget(target);
    menu.addItem(row);
  }

  static QSystemTrayIcon* icon() {
    return QCoreApplication::instance()->findChild<QSystemTrayIcon*>("pendulumware-status-item");
  }
  // Searches the top-level widgets and does not ask the icon, which lets a test check that the
  // icon's context menu is this very one. Gives null if no widget has the name, or if the one that
  // has it is no QMenu.
  static QMenu* menu() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget->objectName() == "pendulumware-status-menu")
        return qobject_cast<QMenu*>(widget);
    }
    return nullptr;
  }
};

TEST(TrayPeer, TheIconIsTheArrowSymbolNamedPendulumware) {
  Tray tray;
  QSystemTrayIcon* icon = Tray::icon();
  ASSERT_NE(icon, nullptr);
  EXPECT_FALSE(icon->icon().isNull());
  EXPECT_EQ(icon->toolTip(), "Pendulumware");
  EXPECT_EQ(Tray::menu()->accessibleName(), "Pendulumware");
  // Two independent ways to the menu must meet in the same object.
  EXPECT_EQ(icon->contextMenu(), Tray::menu());
  // With no tray on this desktop the icon waits to be shown by one.
  EXPECT_TRUE(icon->isVisible());
}

TEST(TrayPeer, TheMenuShowsTheRowsInOrderWithTheirKeys) {
  Tray tray;
  QMenu* menu = Tray::menu();
  ASSERT_NE(menu, nullptr);
  const QList<QAction*> actions = menu->actions();
  // The loop below indexes both lists from 0 to 6, so any other count ends the test here.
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
    // A separator's text, state and keys are not compared; its table row leaves them as filler.
    if (row.separator)
      continue;
    EXPECT_EQ(actions[i]->text(), row.text) << i;
    EXPECT_EQ(actions[i]->isEnabled(), row.enabled) << i;
    EXPECT_EQ(actions[i]->shortcut().toString(QKeySequence::NativeText), row.keys) << i;
    // Qt can hide shortcuts in context menus depending on platform and style, so having the right
    // key sequence does not yet mean that the user sees it.
    EXPECT_TRUE(actions[i]->isShortcutVisibleInContextMenu()) << i;
  }
}

TEST(TrayPeer, ChoosingARowSendsItsActionOnceTheMenuHasClosed) {
  Tray tray;
  QMenu* menu = Tray::menu();
  ASSERT_NE(menu, nullptr);
  // Index 4 is "Preferences...". Nothing may reach the target during trigger() itself; the action
  // arrives when settle() runs the event loop.
  menu->actions()[4]->trigger();
  EXPECT_TRUE(tray.target->received.empty());
  settle();
  // Asserted and not just expected, because the next line reads the first element.
  ASSERT_EQ(tray.target->received.size(), 1u);
  EXPECT_EQ(tray.target->received[0].selector, "openPrefs");
  // The disabled version row does nothing.
  menu->actions()[0]->trigger();
  settle();
  // Still the one action from before: the disabled row sent none.
  EXPECT_EQ(tray.target->received.size(), 1u);
}

// The icon is dark arrows on a light halo whatever the panel behind it: in the middle of the upper
// arrow's shaft, just above its edge, and well clear of it.
TEST(TrayPeer, TheIconShowsDarkArrowsOverALightHalo) {
  const auto image = NSImage::imageWithSystemSymbolName("arrow.left.arrow.right", "Pendulumware");
  // Converts the image directly, without a status item. `image` stays in scope, so the raw pointer
  // is valid during the call.
  const QIcon icon = x11::ui::iconForImage(image.get());
  for (int size : {24, 48}) {
    const QImage pixels = icon.pixmap(size, size).toImage();
    ASSERT_EQ(pixels.size(), QSize(size, size));
    // Scales points from a 24 by 24 grid: at size 48, (15, 5) becomes pixel (30, 10).
    const auto at = [&](double x, double y) {
      return pixels.pixelColor(int(x * size / 24), int(y * size / 24));
    };
    // One column at three heights: row 7 lies in the shaft, row 5 in the halo, and row 2 must be
    // fully transparent.
    const QColor shaft = at(15, 7), halo = at(15, 5), clear = at(15, 2);
    EXPECT_EQ(shaft.alpha(), 255) << size;
    EXPECT_LT(shaft.lightness(), 80) << size;
    EXPECT_GT(halo.alpha(), 200) << size;
    EXPECT_GT(halo.lightness(), 200) << size;
    EXPECT_EQ(clear.alpha(), 0) << size;
  }
}

TEST(TrayPeer, WithoutTheSymbolTheItemStillExistsWithNoIcon) {
  // Built by hand because the Tray struct always uses the arrow symbol. This item also gets no
  // menu, so the icon must exist without one.
  auto item = NSStatusBar::systemStatusBar().statusItemWithLength(NSSquareStatusItemLength);
  item->button()->setImage(NSImage::imageWithSystemSymbolName("no.such.symbol", "Pendulumware"));
  // Called before the lookup, so that the checks see the item with its new image taken into
  // account.
  item->update();
  QSystemTrayIcon* icon = Tray::icon();
  ASSERT_NE(icon, nullptr);
  EXPECT_TRUE(icon->icon().isNull());
  // Having no picture is what hides it; with one, the icon is visible even without a tray.
  EXPECT_FALSE(icon->isVisible());
  EXPECT_EQ(icon->toolTip(), QStringLiteral("Pendulumware"));
}

}  // namespace
