// A Wayland client for the tests: one window for each title on the command line. It writes
// "active TITLE" on stdout each time one of its windows gets the focus, and reads commands on
// stdin: "open TITLE", "minimize TITLE", "close TITLE". With --tray it shows a tray icon instead,
// whose menu rows write "chosen ROW".

#include <unistd.h>

#include <QApplication>
#include <QMenu>
#include <QPixmap>
#include <QSocketNotifier>
#include <QSystemTrayIcon>
#include <QTextStream>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

std::map<QString, std::unique_ptr<QWidget>> windows;

void report(const QString& line) {
  std::printf("%s\n", line.toUtf8().constData());
  std::fflush(stdout);
}

void open(const QString& title) {
  auto window = std::make_unique<QWidget>();
  window->setWindowTitle(title);
  window->resize(240, 160);
  window->show();
  windows[title] = std::move(window);
}

void runCommand(const QString& line) {
  const QString verb = line.section(' ', 0, 0);
  const QString title = line.section(' ', 1);
  if (verb == "open")
    return open(title);
  const auto found = windows.find(title);
  if (found == windows.end())
    return report("unknown " + title);
  if (verb == "minimize")
    found->second->showMinimized();
  else if (verb == "close")
    windows.erase(found);
}

void readCommands() {
  char buffer[512];
  static std::string pending;
  const ssize_t length = ::read(STDIN_FILENO, buffer, sizeof buffer);
  if (length <= 0)
    return QApplication::quit();
  pending.append(buffer, static_cast<size_t>(length));
  for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
    runCommand(QString::fromStdString(pending.substr(0, end)));
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QObject::connect(&application, &QGuiApplication::focusWindowChanged, [](QWindow* window) {
    if (window)
      report("active " + window->title());
  });
  QSystemTrayIcon tray;
  QMenu menu;
  if (argc > 1 && QString::fromLocal8Bit(argv[1]) == QStringLiteral("--tray")) {
    QPixmap square(22, 22);
    square.fill(Qt::darkCyan);
    tray.setIcon(QIcon(square));
    for (const char* row : {"First Row", "Second Row"})
      QObject::connect(menu.addAction(row), &QAction::triggered,
                       [row] { report(QStringLiteral("chosen ") + row); });
    menu.addSeparator();
    menu.addAction("Last Row")->setEnabled(false);
    tray.setContextMenu(&menu);
    tray.show();
  } else {
    for (int i = 1; i < argc; ++i)
      open(QString::fromLocal8Bit(argv[i]));
  }
  QSocketNotifier commands(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&commands, &QSocketNotifier::activated, readCommands);
  const int status = application.exec();
  windows.clear();
  return status;
}
