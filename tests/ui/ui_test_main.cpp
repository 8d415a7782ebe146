// The widget tests run on Qt's offscreen platform: no X server, no tray, no window manager.

#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Lives for the whole process, as the program's application object does.
  static int qtArgc = 1;
  static char name[] = "pendulumware";
  static char* qtArgv[] = {name, nullptr};
  new QApplication(qtArgc, qtArgv);
  return RUN_ALL_TESTS();
}
