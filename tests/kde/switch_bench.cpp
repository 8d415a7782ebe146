// Prints how long a switch to the previous window takes on a private KWin, the program's beside
// KWin's own, in the same run: a shortcut pressed through fake input, to KWin's report that the
// other window is active. KWin's own is a KWin script's shortcut that activates the window active
// before the current one (what the program does, done inside the compositor). The presses
// alternate, so both toggle between the same two windows. Each press is also timed to
// KGlobalAccel's signal of it on the bus, which splits the path: the key through KWin to
// KGlobalAccel, then the switch itself. A benchmark, not a test.

#include <linux/input-event-codes.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/sample_stats.h"
#include "platform/kde/program_sync.h"
#include "platform/kde/window_system.h"
#include "tests/kde/event_wait.h"
#include "tests/kde/fake_keyboard.h"
#include "tests/kde/kde_session.h"
#include "tests/kde/kwin_script.h"
#include "tests/kde/shortcut_signals.h"

namespace {

using Clock = std::chrono::steady_clock;
using kde_test::waitUntil;

constexpr int kDefaultRounds = 100;
// Before each press, so that neither switch meets the other's work still going on and both come
// to a machine equally idle.
constexpr std::chrono::milliseconds kPause{150};

const std::initializer_list<uint32_t> kOurKeys = {KEY_LEFTCTRL, KEY_W};
const std::initializer_list<uint32_t> kKwinKeys = {KEY_LEFTCTRL, KEY_LEFTALT, KEY_P};

const char* kPreviousWindowScript = R"(
var current = workspace.activeClient;
var previous = null;
workspace.clientActivated.connect(function (client) {
  if (!client || client === current)
    return;
  previous = current;
  current = client;
});
registerShortcut("PendulumBenchPrevious", "Activate the window active before this one",
                 "Ctrl+Alt+P", function () {
  if (previous)
    workspace.activeClient = previous;
});
)";

double millisecondsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

QString installedMenuEntry() {
  QFile file(QStringLiteral(PENDULUM_DESKTOP_ENTRY_TEMPLATE));
  if (!file.open(QIODevice::ReadOnly))
    return "";
  return QString::fromUtf8(file.readAll())
      .replace(QStringLiteral("@PENDULUM_INSTALLED_PROGRAM@"),
               QStringLiteral(PENDULUM_PROGRAM_BUILT));
}

// The running program's answer to a Sync: its launch has run to the end.
bool programSynced() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  const QDBusReply<QString> owner =
      bus.interface()->serviceOwner(QStringLiteral("io.github.pendulumware.Pendulumware"));
  if (!owner.isValid())
    return false;
  const QDBusMessage sync = QDBusMessage::createMethodCall(
      owner.value(), kde::kProgramSyncPath, kde::kProgramSyncInterface, QStringLiteral("Sync"));
  return kde_test::callServing(sync).type() == QDBusMessage::ReplyMessage;
}

struct Switches {
  std::vector<double> toSignal;  // the press to KGlobalAccel's signal of it
  std::vector<double> toActive;  // the press to KWin's report of the other window
};

class Bench {
 public:
  explicit Bench(kde_test::KdeSession& session) : session_(session) {}

  std::string prepare() {
    if (!windows_.windowManagementGranted())
      return "the bench is not granted window management";
    windows_.observeActivations([this](const platform::Activation& activation) {
      lastActive_ = activation.window;
      activatedAt_ = Clock::now();
    });
    if (std::string failed = keyboard_.connect(); !failed.empty())
      return failed;
    if (!ours_.listen() || !kwins_.listen(QStringLiteral("kwin")))
      return "cannot listen to KGlobalAccel";
    if (std::string failed = startProgram(); !failed.empty())
      return failed;
    if (std::string failed = kde_test::runKwinScript(session_.path("previous.js"),
                                                     QString::fromLatin1(kPreviousWindowScript),
                                                     QStringLiteral("pendulumware-bench"));
        !failed.empty()) {
      return failed;
    }
    return openWindows();
  }

  // One press of `keys`, and its times; false when the other window never became active.
  bool time(std::initializer_list<uint32_t> keys, kde_test::ShortcutSignals& reported,
            Switches& into) {
    const platform::WindowNumber target = lastActive_ == a_ ? b_ : a_;
    const int signalled = reported.presses();
    Clock::time_point signalAt{};
    const Clock::time_point start = Clock::now();
    if (!keyboard_.holdWithoutWaiting(keys))
      return false;
    const bool switched = waitUntil([&] {
      if (signalAt == Clock::time_point{} && reported.presses() > signalled)
        signalAt = Clock::now();
      return lastActive_ == target && signalAt != Clock::time_point{};
    });
    if (!switched || !keyboard_.release(keys))
      return false;
    into.toSignal.push_back(millisecondsBetween(start, signalAt));
    into.toActive.push_back(millisecondsBetween(start, activatedAt_));
    QThread::msleep(static_cast<unsigned long>(kPause.count()));
    return programSynced();
  }

  kde_test::ShortcutSignals& ourSignals() { return ours_; }
  kde_test::ShortcutSignals& kwinSignals() { return kwins_; }

 private:
  std::string startProgram() {
    QProcessEnvironment environment = session_.childEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("KDE"));
    environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    program_.setProcessEnvironment(environment);
    program_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program_.start(QStringLiteral(PENDULUM_PROGRAM_BUILT), {});
    // On the bus once its launch has run; the shortcut is registered by then.
    if (!program_.waitForStarted() ||
        !waitUntil([&] { return programSynced() || program_.state() == QProcess::NotRunning; }) ||
        program_.state() != QProcess::Running) {
      return "the program did not start";
    }
    return "";
  }

  std::string openWindows() {
    kde_test::TestWindows* a = session_.startWindows({QStringLiteral("a")});
    kde_test::TestWindows* b = session_.startWindows({QStringLiteral("b")});
    if (!a || !b || !waitUntil([&] {
          return !windows_.processWindows(a->pid()).empty() &&
                 !windows_.processWindows(b->pid()).empty() && lastActive_ != platform::kNoWindow;
        })) {
      return "the windows did not open";
    }
    a_ = windows_.processWindows(a->pid()).front();
    b_ = windows_.processWindows(b->pid()).front();
    // Both switchers learn the two windows in the same order: a, then b.
    for (platform::WindowNumber window : {a_, b_}) {
      if (!windows_.activateWindow(window) || !waitUntil([&] { return lastActive_ == window; }))
        return "the windows could not be activated";
    }
    return programSynced() ? "" : "the program did not answer";
  }

  kde_test::KdeSession& session_;
  kde::WindowSystem windows_;
  kde_test::FakeKeyboard keyboard_;
  kde_test::ShortcutSignals ours_;
  kde_test::ShortcutSignals kwins_;
  QProcess program_;
  platform::WindowNumber a_ = platform::kNoWindow;
  platform::WindowNumber b_ = platform::kNoWindow;
  platform::WindowNumber lastActive_ = platform::kNoWindow;
  Clock::time_point activatedAt_{};
};

std::string loadAverage() {
  QFile file(QStringLiteral("/proc/loadavg"));
  return file.open(QIODevice::ReadOnly) ? file.readLine().trimmed().toStdString() : "?";
}

void printRows(const char* who, const Switches& switches) {
  bench::printRow(std::string(who) + ": press to KGlobalAccel's signal",
                  bench::figuresOf(switches.toSignal), "-", true);
  bench::printRow(std::string(who) + ": press to the other window active",
                  bench::figuresOf(switches.toActive), "-", true);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const int rounds = argc > 1 ? std::atoi(argv[1]) : kDefaultRounds;
  kde_test::KdeSession session;
  const QString benchEntry = QStringLiteral("pendulum-kde-tests.desktop");
  if (const std::string failed =
          session.start({{benchEntry, kde_test::KdeSession::testProgramEntry()},
                         {QStringLiteral("pendulumware.desktop"), installedMenuEntry()}});
      !failed.empty()) {
    std::fprintf(stderr, "%s\n", failed.c_str());
    return 1;
  }
  Bench bench(session);
  if (const std::string failed = bench.prepare(); !failed.empty()) {
    std::fprintf(stderr, "%s\n", failed.c_str());
    return 1;
  }
  Switches ours, kwins;
  for (int round = 0; round < rounds; ++round) {
    if (!bench.time(kOurKeys, bench.ourSignals(), ours) ||
        !bench.time(kKwinKeys, bench.kwinSignals(), kwins)) {
      std::fprintf(stderr, "round %d did not finish\n", round);
      return 1;
    }
  }
  std::printf("KDE Plasma (KWin 5.27, virtual output, fake input), load average %s\n\n",
              loadAverage().c_str());
  bench::printTableHead();
  printRows("Pendulumware's shortcut", ours);
  printRows("KWin script's shortcut", kwins);
  const bench::Figures ourFigures = bench::figuresOf(ours.toActive);
  const bench::Figures kwinFigures = bench::figuresOf(kwins.toActive);
  std::printf("\nratio ours / KWin's own: p50 %.2f, p95 %.2f\n",
              ourFigures.median / kwinFigures.median, ourFigures.p95 / kwinFigures.p95);
  return 0;
}
