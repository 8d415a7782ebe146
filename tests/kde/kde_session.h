#pragma once
// A private KDE Plasma session for one test: a session bus of its own, KWin on a virtual output
// with its Wayland socket in a private runtime folder, and the test's window programs. The test
// process itself joins it (its environment names the session's bus and compositor), and KWin
// grants it window management and fake input through an installed desktop entry, as the
// program's own entry does. Everything stops when the object goes away.

#include <sys/types.h>

#include <list>
#include <map>
#include <memory>
#include <string>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "tests/support/private_bus.h"

namespace kde_test {

// A running copy of the test window program (test_window.cpp).
class TestWindows {
 public:
  explicit TestWindows(const QProcessEnvironment& environment);
  // Ends the program.
  ~TestWindows();
  bool start(const QStringList& titles);
  pid_t pid() const;
  // Sends a command line ("minimize TITLE", "close TITLE").
  void send(const QString& command);
  // Waits until the program reports that the window got the focus, after the last forget().
  bool waitUntilActive(const QString& title);
  // Forgets the focus reports so far.
  void forget() { active_.clear(); }
  // Waits until the program has written this line.
  bool waitForLine(const QString& line);

 private:
  void readReports();
  QProcess process_;
  QStringList active_;
  QStringList lines_;
  QByteArray pending_;
};

class KdeSession {
 public:
  enum class Grant { TestProgram, Nothing };
  // Desktop entries to install in the session's applications folder: file name, contents.
  using Entries = std::map<QString, QString>;

  KdeSession() = default;
  KdeSession(const KdeSession&) = delete;
  KdeSession& operator=(const KdeSession&) = delete;
  ~KdeSession();

  // Starts the bus and KWin, installs the test program's desktop entry (unless told otherwise),
  // and points this process's environment at the session. Empty on success, else what failed.
  std::string start(Grant grant = Grant::TestProgram);
  // The same with these entries installed instead of the test program's.
  std::string start(const Entries& entries);
  // The entry that grants the test program window management and fake input.
  static QString testProgramEntry();
  // Starts the test window program with a window for each title; null when it did not start.
  TestWindows* startWindows(const QStringList& titles);
  // Ends that program, as when the user quits the application.
  void stopWindows(TestWindows* windows);
  // The environment a program started in the session gets.
  QProcessEnvironment childEnvironment() const;
  // A file or folder in the session's private folder ("config/autostart").
  QString path(const QString& name) const { return folder_.filePath(name); }
  // Ends KWin, as when the compositor crashes.
  void stopCompositor();

  // KWin's virtual desktops, numbered from 1 as its D-Bus interface numbers them. A new window
  // opens on the current one. False, or 0, when KWin did not answer.
  bool addVirtualDesktop();
  bool setCurrentDesktop(int desktop);
  int currentDesktop();

 private:
  std::string startBus();
  std::string installEntries(const Entries& entries);
  std::string startCompositor();
  std::string compositorLog() const;

  QTemporaryDir folder_;
  std::unique_ptr<test_support::PrivateBus> bus_;
  QProcess compositor_;
  std::list<std::unique_ptr<TestWindows>> windows_;
};

}  // namespace kde_test
