#include "tests/kde/kde_program.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>

#include <algorithm>
#include <vector>

#include "platform/kde/program_sync.h"

namespace kde_test {

namespace {

// The program's menu entry as installation writes it, naming the built program.
QString installedMenuEntry() {
  QFile file(QStringLiteral(PENDULUM_DESKTOP_ENTRY_TEMPLATE));
  if (!file.open(QIODevice::ReadOnly))
    return "";
  return QString::fromUtf8(file.readAll())
      .replace(QStringLiteral("@PENDULUM_INSTALLED_PROGRAM@"),
               QStringLiteral(PENDULUM_PROGRAM_BUILT));
}

QString fileText(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

void KdeProgram::SetUp() {
  KdeSession::Entries entries{
      {QStringLiteral("pendulum-kde-tests.desktop"), KdeSession::testProgramEntry()}};
  if (grantProgram_)
    entries[QStringLiteral("pendulumware.desktop")] = installedMenuEntry();
  ASSERT_EQ(session_.start(entries), "");
  windows_ = std::make_unique<kde::WindowSystem>();
  ASSERT_TRUE(windows_->windowManagementGranted());
  windows_->observeActivations([this](const platform::Activation& activation) {
    lastActivated_ = activation.pid;
    lastActivatedWindow_ = activation.window;
  });
  ASSERT_EQ(tray_.start(), "");
  ASSERT_EQ(keyboard_.connect(), "");
  ASSERT_TRUE(shortcutSignals_.listen());
}

void KdeProgram::TearDown() {
  if (program_.state() != QProcess::NotRunning) {
    program_.kill();
    program_.waitForFinished(kDeadline.count());
  }
  // Released while KWin still runs; session_ stops it later, when the fixture is destroyed.
  windows_.reset();
}

void KdeProgram::startProgram(bool waitForTray) {
  QProcessEnvironment environment = session_.childEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
  environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("KDE"));
  environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
  program_.setProcessEnvironment(environment);
  program_.setProcessChannelMode(QProcess::SeparateChannels);
  program_.start(QStringLiteral(PENDULUM_PROGRAM_BUILT), {});
  ASSERT_TRUE(program_.waitForStarted(kDeadline.count()));
  if (waitForTray) {
    ASSERT_TRUE(
        waitUntil([&] { return hasTrayItem() || program_.state() == QProcess::NotRunning; }));
    ASSERT_EQ(program_.state(), QProcess::Running) << program_.readAllStandardError().toStdString();
    ASSERT_TRUE(syncProgram());
  }
}

bool KdeProgram::hasTrayItem() const {
  const std::vector<unsigned> pids = tray_.registeredPids();
  return std::find(pids.begin(), pids.end(), static_cast<unsigned>(program_.processId())) !=
         pids.end();
}

bool KdeProgram::syncProgram() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  auto sync = [](const QString& name) {
    const QDBusMessage call = QDBusMessage::createMethodCall(
        name, kde::kProgramSyncPath, kde::kProgramSyncInterface, QStringLiteral("Sync"));
    return callServing(call).type() == QDBusMessage::ReplyMessage;
  };
  // The name is kept once found and not cleared again, so a fixture can follow one program process
  // only.
  if (!programBusName_.isEmpty())
    return sync(programBusName_);
  // The program's connection is the one of its process that answers; its tray icon has another.
  const auto pid = static_cast<uint>(program_.processId());
  for (const QString& name : bus.interface()->registeredServiceNames().value()) {
    // Unique names such as :1.7 start with a colon. The process ID is compared before Sync is
    // called, so no other process gets the call.
    if (name.startsWith(':') && bus.interface()->servicePid(name).value() == pid && sync(name)) {
      programBusName_ = name;
      return true;
    }
  }
  return false;
}

bool KdeProgram::pressShortcut(std::initializer_list<uint32_t> keys) {
  // Counted before the keys go out, so an earlier press cannot satisfy the wait: with 2 before, it
  // needs 3. The first sync lets the program see past activations, the last lets it finish
  // handling this press.
  const int before = shortcutSignals_.presses();
  return syncProgram() && keyboard_.press(keys) &&
         waitUntil([&] { return shortcutSignals_.presses() > before; }) && syncProgram();
}

bool KdeProgram::activate(TestWindows* application) {
  forgetActivations();
  return windows_->activateApplication(application->pid()) && becomesActive(application) &&
         syncProgram();
}

bool KdeProgram::becomesActive(TestWindows* application) {
  const auto pid = static_cast<platform::ProcessId>(application->pid());
  return waitUntil([&] {
    const std::vector<platform::ListedWindow> windows = windows_->windowList();
    return lastActivated_ == pid && !windows.empty() && windows.front().pid == pid;
  });
}

TestWindows* KdeProgram::startApplication(const QString& title) {
  TestWindows* application = session_.startWindows({title});
  if (!application || !application->waitUntilActive(title)) {
    ADD_FAILURE() << "the window " << title.toStdString() << " never got the focus";
    return nullptr;
  }
  // The test's own window list may learn of it after it has the focus.
  if (!waitUntil([&] { return !windows_->processWindows(application->pid()).empty(); })) {
    ADD_FAILURE() << "the window " << title.toStdString() << " was never listed";
    return nullptr;
  }
  return application;
}

platform::WindowNumber KdeProgram::openWindow(TestWindows* application, const QString& title) {
  const std::vector<platform::WindowNumber> before = windows_->processWindows(application->pid());
  application->forget();
  application->send(QStringLiteral("open ") + title);
  platform::WindowNumber opened = platform::kNoWindow;
  const bool listed = waitUntil([&] {
    for (platform::WindowNumber window : windows_->processWindows(application->pid())) {
      if (std::find(before.begin(), before.end(), window) == before.end())
        opened = window;
    }
    return opened != platform::kNoWindow;
  });
  if (!listed || !application->waitUntilActive(title)) {
    ADD_FAILURE() << "the window " << title.toStdString() << " never opened";
    return platform::kNoWindow;
  }
  return opened;
}

bool KdeProgram::activateWindow(platform::WindowNumber window) {
  lastActivatedWindow_ = platform::kNoWindow;
  return windows_->activateWindow(window) && waitUntilKwinActivated(window) && syncProgram();
}

bool KdeProgram::waitUntilKwinActivated(platform::WindowNumber window) {
  return waitUntil([&] { return lastActivatedWindow_ == window; });
}

bool KdeProgram::onScreen(platform::WindowNumber window) {
  for (const platform::ListedWindow& listed : windows_->windowList()) {
    if (listed.window == window)
      return listed.onScreen;
  }
  return false;
}

void KdeProgram::storeSettings(const QByteArray& text) {
  QDir().mkpath(session_.path(QStringLiteral("config/pendulumware")));
  QFile settings(session_.path(QStringLiteral("config/pendulumware/pendulumware.ini")));
  ASSERT_TRUE(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(settings.write(text), text.size());
}

size_t KdeProgram::programWindowCount() {
  return windows_->processWindows(static_cast<platform::ProcessId>(program_.processId())).size();
}

bool KdeProgram::openPreferences() {
  const auto pid = static_cast<platform::ProcessId>(program_.processId());
  forgetActivations();
  return tray_.choose("Preferences", test_support::TrayHost::Match::Start) &&
         waitUntil([&] { return lastActivated_ == pid && programWindowCount() == 1; });
}

bool KdeProgram::waitForFile(const QString& path, bool exists, const QString& text) {
  const QString full = session_.path(path);
  // Woken by each change to the file or to the folders on its way.
  QFileSystemWatcher watcher;
  const QString folder = QFileInfo(session_.path(QStringLiteral("x"))).path();
  auto watch = [&] {
    // For config/autostart/x.desktop this visits the file, config/autostart and config, and stops
    // before the session folder itself.
    for (QString at = full; at.size() > folder.size(); at = QFileInfo(at).path()) {
      if (QFileInfo::exists(at) && !watcher.files().contains(at) &&
          !watcher.directories().contains(at)) {
        watcher.addPath(at);
      }
    }
  };
  return waitUntil([&] {
    // Run before each check, so a change after the check still wakes the wait. Paths are added
    // once they appear, and a file that was removed and made again is watched anew.
    watch();
    if (QFileInfo::exists(full) != exists)
      return false;
    return !exists || fileText(full).contains(text);
  });
}

}  // namespace kde_test
