#include "platform/qt/ui/application.h"

#include <QApplication>
#include <QPixmapCache>

#include "platform/qt/program_identity.h"

namespace qtkit {

void ensureApplication() {
  if (QCoreApplication::instance())
    return;
  static int argc = 1;
  static char programName[] = "pendulumware";
  static char* argv[] = {programName, nullptr};
  QApplication::setApplicationName(kProgramFileName);
  // Compositors and panels name the program's windows by the desktop entry, which matches the
  // program's file name.
  QGuiApplication::setDesktopFileName(kProgramFileName);
  // No display name: Qt would append it to every window title, and each title the program sets
  // is the whole title.
  auto* app = new QApplication(argc, argv);
  app->setQuitOnLastWindowClosed(false);
  // Qt's pixmap cache starts a 30-second flush timer at its first entry, which would wake the
  // idle program half a minute after each paint. The program's few small pixmaps (the tray icon,
  // a menu's or a dialog's style drawing) cost little to draw again.
  QPixmapCache::setCacheLimit(0);
}

}  // namespace qtkit
