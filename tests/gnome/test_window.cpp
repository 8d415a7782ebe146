// A plain Qt window for the GNOME tests: an application of its own, titled by its argument.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("window"));
  window.resize(320, 200);
  window.show();
  return application.exec();
}
