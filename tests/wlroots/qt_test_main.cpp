// The tests' entry: GoogleTest on a QCoreApplication, whose event loop the window system reads
// the compositor's events on.

#include <gtest/gtest.h>

#include <QCoreApplication>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  QCoreApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
