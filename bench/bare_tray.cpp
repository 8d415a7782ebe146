// The toolkit's floor: a Qt Widgets program that shows a tray icon with a menu and does nothing
// else, to set the program's idle figures against.

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);
  QPixmap pixmap(22, 22);
  pixmap.fill(Qt::transparent);
  QPainter(&pixmap).fillRect(4, 4, 14, 14, Qt::gray);
  QMenu menu;
  menu.addAction("Quit", &app, &QApplication::quit);
  QSystemTrayIcon icon{QIcon(pixmap)};
  icon.setContextMenu(&menu);
  icon.show();
  return app.exec();
}
