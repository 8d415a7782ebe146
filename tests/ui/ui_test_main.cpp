// The peer tests run on Qt's offscreen platform, with settings and autostart entries in a folder
// of their own.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <filesystem>

#include "platform/application.h"
#include "platform/window.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  qputenv("QT_QPA_PLATFORM", "offscreen");
  char folder[] = "/tmp/pendulum-ui-tests-XXXXXX";
  if (!mkdtemp(folder))
    return 2;
  setenv("XDG_CONFIG_HOME", folder, 1);
  // Lives for the whole process, as the program's application object does.
  static int qtArgc = 1;
  static char name[] = "pendulumware";
  static char* qtArgv[] = {name, nullptr};
  new QApplication(qtArgc, qtArgv);
  const int result = RUN_ALL_TESTS();
  // Windows still open close before the statics that know of them go.
  for (const auto& window : NSApp().orderedWindows())
    window->close();
  std::filesystem::remove_all(folder);
  return result;
}
