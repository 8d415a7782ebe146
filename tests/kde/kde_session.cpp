#include "tests/kde/kde_session.h"

#include <signal.h>
#include <sys/prctl.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include "tests/kde/event_wait.h"

namespace kde_test {

namespace {

// A relative name is looked up in XDG_RUNTIME_DIR, so sessions in different folders can share it.
const QString kSocket = QStringLiteral("wayland-pendulum");
const QString kKwinName = QStringLiteral("kwin_wayland");
// The interfaces the test program is granted, in the form KWin reads: a comma list, no spaces.
const QString kGrantedInterfaces =
    QStringLiteral("org_kde_plasma_window_management,org_kde_kwin_fake_input");

bool writeFile(const QString& path, const QByteArray& contents) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
         file.write(contents) == contents.size();
}

// Children die with the test process, whatever ends it.
void dieWithParent(QProcess& process) {
  // Runs in the child between fork and exec, so it has to be installed before start().
  process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

void stop(QProcess& process) {
  if (process.state() == QProcess::NotRunning)
    return;
  // Asks first and forces after five seconds, so ending a stuck process takes about ten seconds at
  // the most.
  process.terminate();
  if (!process.waitForFinished(5000)) {
    process.kill();
    process.waitForFinished(5000);
  }
}

}  // namespace

// ---- TestWindows ------------------------------------------------------------------------------

TestWindows::TestWindows(const QProcessEnvironment& environment) {
  process_.setProcessEnvironment(environment);
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  dieWithParent(process_);
  QObject::connect(&process_, &QProcess::readyReadStandardOutput, [this] { readReports(); });
}

TestWindows::~TestWindows() {
  // Its last output arrives while it ends, and must not reach the reports being destroyed.
  QObject::disconnect(&process_, nullptr, nullptr, nullptr);
  stop(process_);
}

bool TestWindows::start(const QStringList& titles) {
  process_.start(QStringLiteral(PENDULUM_KDE_TEST_WINDOW), titles);
  return process_.waitForStarted(kDeadline.count());
}

pid_t TestWindows::pid() const {
  return static_cast<pid_t>(process_.processId());
}

void TestWindows::send(const QString& command) {
  process_.write((command + '\n').toUtf8());
}

void TestWindows::readReports() {
  pending_ += process_.readAllStandardOutput();
  // A read can stop inside a line. If the line "active a" and the start "act" of the next arrive
  // together, the first is taken and "act" stays in pending_ until its newline comes.
  for (qsizetype end; (end = pending_.indexOf('\n')) >= 0; pending_.remove(0, end + 1)) {
    const QString line = QString::fromUtf8(pending_.left(end));
    lines_.append(line);
    // The prefix has 7 characters, so "active b" stores "b".
    if (line.startsWith(QStringLiteral("active ")))
      active_.append(line.mid(7));
  }
}

bool TestWindows::waitForLine(const QString& line) {
  // lines_ is never cleared, so a line written before the call counts too, unlike the focus
  // reports, which forget() drops.
  return waitUntil([&] { return lines_.contains(line); });
}

bool TestWindows::waitUntilActive(const QString& title) {
  return waitUntil([&] { return active_.contains(title); });
}

// ---- KdeSession -------------------------------------------------------------------------------

KdeSession::~KdeSession() {
  windows_.clear();
  stop(compositor_);
  bus_.reset();
}

QString KdeSession::testProgramEntry() {
  // Both values are filled in by one arg() call, so a percent sign in the program's path is not
  // taken for a placeholder. KWin compares Exec with the client's executable, hence the path of
  // the running test.
  return QStringLiteral(
             "[Desktop Entry]\n"
             "Type=Application\n"
             "Name=Pendulumware KDE tests\n"
             "NoDisplay=true\n"
             "Exec=%1\n"
             "X-KDE-Wayland-Interfaces=%2\n")
      .arg(QCoreApplication::applicationFilePath(), kGrantedInterfaces);
}

std::string KdeSession::start(Grant grant) {
  Entries entries;
  if (grant == Grant::TestProgram)
    entries[QStringLiteral("pendulum-kde-tests.desktop")] = testProgramEntry();
  return start(entries);
}

std::string KdeSession::start(const Entries& entries) {
  if (!folder_.isValid())
    return "no temporary folder";
  for (const char* sub : {"runtime", "data/applications", "config", "cache", "home", "bin"}) {
    if (!QDir(folder_.path()).mkpath(QString::fromLatin1(sub)))
      return std::string("cannot make ") + sub;
  }
  QFile::setPermissions(path("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // This process and every child see only the session's folders, bus and compositor.
  qputenv("XDG_RUNTIME_DIR", path("runtime").toUtf8());
  qputenv("XDG_DATA_HOME", path("data").toUtf8());
  qputenv("XDG_CONFIG_HOME", path("config").toUtf8());
  qputenv("XDG_CACHE_HOME", path("cache").toUtf8());
  qputenv("WAYLAND_DISPLAY", kSocket.toUtf8());
  qunsetenv("DISPLAY");
  if (std::string failed = startBus(); !failed.empty())
    return failed;
  if (std::string failed = installEntries(entries); !failed.empty())
    return failed;
  return startCompositor();
}

QProcessEnvironment KdeSession::childEnvironment() const {
  // A snapshot at the time of the call: a program gets the session's bus address only if
  // startBus() has set it by then. HOME changes for children only.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("HOME"), path("home"));
  return environment;
}

// A bus that starts no services: a service the session lacks must stay missing, and
// KGlobalAccel must be KWin's own.
std::string KdeSession::startBus() {
  test_support::BusOptions options;
  options.socketPath = path("runtime/bus").toStdString();
  bus_ = std::make_unique<test_support::PrivateBus>(options);
  if (bus_->address().empty())
    return "the session bus did not start";
  qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray::fromStdString(bus_->address()));
  return QDBusConnection::sessionBus().isConnected() ? "" : "cannot connect to the session bus";
}

std::string KdeSession::installEntries(const Entries& entries) {
  if (entries.empty())
    return "";
  for (const auto& [name, text] : entries) {
    if (!writeFile(path("data/applications/") + name, text.toUtf8()))
      return "cannot write the desktop entry " + name.toStdString();
  }
  // KWin reads the grants from the desktop entry cache, which kbuildsycoca5 makes.
  QProcess cache;
  cache.setProcessEnvironment(childEnvironment());
  cache.setStandardOutputFile(QProcess::nullDevice());
  cache.setStandardErrorFile(QProcess::nullDevice());
  cache.start(QStringLiteral("kbuildsycoca5"), {QStringLiteral("--noincremental")});
  if (!cache.waitForFinished(kDeadline.count()) || cache.exitCode() != 0)
    return "kbuildsycoca5 failed";
  return "";
}

std::string KdeSession::startCompositor() {
  // The installed binary carries a file capability that cannot be used here; a copy has none.
  // It keeps the name: KWin finds its platform plugin by it.
  const QString installed = QStandardPaths::findExecutable(kKwinName);
  const QString binary = path("bin/") + kKwinName;
  if (installed.isEmpty() || !QFile::copy(installed, binary))
    return "cannot copy kwin_wayland";
  QProcessEnvironment environment = childEnvironment();
  // WAYLAND_DISPLAY names the socket this KWin is about to create; left in, it would point KWin at
  // itself.
  for (const char* name : {"WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM"})
    environment.remove(QString::fromLatin1(name));
  compositor_.setProcessEnvironment(environment);
  compositor_.setStandardOutputFile(path("kwin.log"));
  // Appends, because opening the same file for standard output truncates it; both streams end up
  // in one log.
  compositor_.setStandardErrorFile(path("kwin.log"), QIODevice::Append);
  dieWithParent(compositor_);
  compositor_.start(binary,
                    {QStringLiteral("--virtual"), QStringLiteral("--socket"), kSocket,
                     QStringLiteral("--no-lockscreen"), QStringLiteral("--no-kactivities")});
  // KWin is ready once its shortcut service is on the bus: its Wayland socket is up before.
  const QString service = QStringLiteral("org.kde.kglobalaccel");
  QDBusServiceWatcher watcher(service, QDBusConnection::sessionBus(),
                              QDBusServiceWatcher::WatchForRegistration);
  bool registered = false;
  QObject::connect(&watcher, &QDBusServiceWatcher::serviceRegistered,
                   [&registered] { registered = true; });
  // Asked after the watcher is set up: a name already there is found now, one that comes later
  // arrives as a signal. The other order would leave a gap between the two.
  registered = QDBusConnection::sessionBus().interface()->isServiceRegistered(service);
  // An early exit ends the wait too, so a crash is reported at once with KWin's log.
  waitUntil([&] { return registered || compositor_.state() == QProcess::NotRunning; });
  if (!registered)
    return "KWin did not start:\n" + compositorLog();
  return "";
}

std::string KdeSession::compositorLog() const {
  QFile log(path("kwin.log"));
  return log.open(QIODevice::ReadOnly) ? log.readAll().toStdString() : "";
}

TestWindows* KdeSession::startWindows(const QStringList& titles) {
  QProcessEnvironment environment = childEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
  environment.insert(QStringLiteral("QT_WAYLAND_DISABLE_WINDOWDECORATION"), QStringLiteral("1"));
  auto windows = std::make_unique<TestWindows>(environment);
  if (!windows->start(titles))
    return nullptr;
  // The list owns the process. The returned pointer stays valid while others are added or removed,
  // until stopWindows() or the session's end.
  windows_.push_back(std::move(windows));
  return windows_.back().get();
}

void KdeSession::stopWindows(TestWindows* windows) {
  // Erasing the entry runs the destructor, which ends the program and waits for it; the caller's
  // pointer is dead afterwards. A pointer that is not in the list changes nothing.
  windows_.remove_if([windows](const auto& running) { return running.get() == windows; });
}

namespace {

QDBusMessage callKwin(const QString& path, const QString& interface, const QString& method,
                      const QVariantList& arguments) {
  QDBusMessage call =
      QDBusMessage::createMethodCall(QStringLiteral("org.kde.KWin"), path, interface, method);
  call.setArguments(arguments);
  return QDBusConnection::sessionBus().call(call, QDBus::Block,
                                            static_cast<int>(kDeadline.count()));
}

}  // namespace

bool KdeSession::addVirtualDesktop() {
  const QString manager = QStringLiteral("org.kde.KWin.VirtualDesktopManager");
  const QDBusMessage count = callKwin(QStringLiteral("/VirtualDesktopManager"),
                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                      QStringLiteral("Get"), {manager, QStringLiteral("count")});
  if (count.type() != QDBusMessage::ReplyMessage)
    return false;
  const uint position = count.arguments().value(0).value<QDBusVariant>().variant().toUInt();
  return callKwin(QStringLiteral("/VirtualDesktopManager"), manager,
                  QStringLiteral("createDesktop"),
                  {position, QStringLiteral("Desktop %1").arg(position + 1)})
             .type() == QDBusMessage::ReplyMessage;
}

bool KdeSession::setCurrentDesktop(int desktop) {
  const QDBusMessage answer = callKwin(QStringLiteral("/KWin"), QStringLiteral("org.kde.KWin"),
                                       QStringLiteral("setCurrentDesktop"), {desktop});
  return answer.type() == QDBusMessage::ReplyMessage && answer.arguments().value(0).toBool();
}

int KdeSession::currentDesktop() {
  const QDBusMessage answer = callKwin(QStringLiteral("/KWin"), QStringLiteral("org.kde.KWin"),
                                       QStringLiteral("currentDesktop"), {});
  return answer.type() == QDBusMessage::ReplyMessage ? answer.arguments().value(0).toInt() : 0;
}

void KdeSession::stopCompositor() {
  // Killed outright, so KWin gets no chance to clean up; the destructor's stop() then finds it not
  // running and returns.
  compositor_.kill();
  compositor_.waitForFinished(kDeadline.count());
}

}  // namespace kde_test
