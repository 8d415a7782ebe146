#pragma once
// The test's own view of a GNOME Shell session's bus, on a connection of its own: the signals
// the Shell sends (each one wakes waitUntil), the Shell's state, and the calls a user's tools
// would make (the Extensions app, the overview).

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace gnome_test {

// How long a wait may take before the test gives up on it: a Shell under a sanitizer on a busy
// machine starts in seconds, not minutes.
constexpr std::chrono::milliseconds kPatience{60000};

class ShellProbe final : public QObject {
  Q_OBJECT

 public:
  explicit ShellProbe(const std::string& busAddress);
  ~ShellProbe() override;

  QDBusConnection& bus() { return bus_; }

  // Runs the event loop until `done` holds, checking it first and again after each event;
  // false when `limit` passed before.
  bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = kPatience);

  bool nameHasOwner(const QString& name);
  // False also when the Shell does not answer.
  bool overviewActive();
  void setOverviewActive(bool active);
  // The processes of the windows the Shell has.
  std::vector<int> listedPids();
  // The Extensions app's calls.
  bool enableExtension(const QString& uuid);
  bool disableExtension(const QString& uuid);
  void setUserExtensionsEnabled(bool enabled);
  // The program's indicator in the top bar, as the test extension sees it.
  struct Indicator {
    bool present = false;  // in the top bar at all
    bool shown = false;
    std::vector<std::string> rows;  // titles top to bottom, "" for a separator
  };
  Indicator programIndicator();
  // Opens the shown indicator's menu and chooses the row titled so; false when there is none.
  bool chooseProgramIndicatorRow(const std::string& title);
  // Switches to the user's input source at `index`, as the keyboard menu of the top bar does.
  bool switchInputSource(unsigned index);
  // Every window the Shell has.
  struct Window {
    int pid = 0;
    std::string title;
    bool focused = false;
    bool minimized = false;
    int workspace = -1;  // -1 on every workspace
  };
  std::vector<Window> windowTitles();
  // The workspace shown; -1 when the Shell does not answer.
  int activeWorkspace();
  // As the Shell's window switcher, window menu and workspace menu do, to the window titled so;
  // false when there is none (or no such workspace).
  bool activateWindowTitled(const std::string& title);
  bool minimizeWindowTitled(const std::string& title);
  bool moveWindowTitledToWorkspace(const std::string& title, int workspace);
  // Whether the Shell's seat has a keyboard, which it then offers its Wayland clients.
  bool seatHasKeyboard();
  // Locks or unlocks the session as the Shell's lock screen does, for the extensions.
  void setLocked(bool locked);
  // Asks each window of the process to close, as its close button does; how many it asked.
  unsigned closeWindowsOf(int pid);
  // The accelerators the Shell has given to whoever asked, in order, as the test extension saw
  // them; refused ones are left out.
  const std::vector<std::string>& grabbedAccelerators() const { return grabbed_; }
  // The process of each window that took the focus so far, as the test extension saw it; 0 where
  // the focus left every window.
  const std::vector<int>& focusedPids() const { return focusedPids_; }
  // The title of each, in the same order; "" where the focus left every window.
  const std::vector<std::string>& focusedTitles() const { return focusedTitles_; }
  // The title of the window that took the focus last; "" for none.
  std::string focusedTitle() const;

 private slots:
  void onFocusChanged(const QDBusMessage& message);
  void onAcceleratorGrabbed(const QDBusMessage& message);
  void onSignal(const QDBusMessage& message);

 private:
  QDBusMessage call(const QString& service, const QString& path, const QString& interface,
                    const QString& method, const QList<QVariant>& arguments = {});
  void setProperty(const QString& path, const QString& interface, const QString& name,
                   const QVariant& value);

  QString connectionName_;
  QDBusConnection bus_;
  std::pair<std::vector<Window>, int> windowsAndWorkspace();

  std::vector<int> focusedPids_;
  std::vector<std::string> focusedTitles_;
  std::vector<std::string> grabbed_;
};

}  // namespace gnome_test
