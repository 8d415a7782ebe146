#pragma once
// The program's Shell extension as a stand-in on a private bus, under the Shell's name, for tests
// of the GNOME desktop's bookkeeping that need the extension's answers in an order of the test's
// choosing: window lists answered at once or held until the test lets them go, accelerators
// granted, and the extension's signals sent when the test says. It answers from a thread of its
// own, since the desktop waits for answers without running the event loop.

#include <QDBusConnection>
#include <QThread>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace gnome_test {

class ShellStandIn {
 public:
  struct Window {
    uint64_t id = 0;
    int32_t pid = 0;
  };

  explicit ShellStandIn(const std::string& busAddress);
  ~ShellStandIn();
  ShellStandIn(const ShellStandIn&) = delete;
  ShellStandIn& operator=(const ShellStandIn&) = delete;

  // False when the stand-in could not take the Shell's name.
  bool serving() const { return serving_; }

  // What GetWindows answers from now on: these windows, most recently used first, the first
  // focused.
  void setWindows(std::vector<Window> windows);
  // While on, GetWindows calls wait for answerHeldWindowLists().
  void holdWindowLists(bool hold);
  size_t heldWindowLists();
  void answerHeldWindowLists();

  // The extension's signals.
  void sendServing();
  void sendDisabling(bool untilUnlocked);
  void sendAcceleratorActivated(uint32_t action);

  // What the extension's object shares with the test, under the lock.
  struct State {
    std::mutex lock;
    std::vector<Window> windows;
    bool hold = false;
    std::vector<QDBusMessage> held;
    uint32_t nextAction = 1;
  };

 private:
  void send(const QString& signal, const QList<QVariant>& arguments = {});

  QString connectionName_;
  QDBusConnection connection_;
  State state_;
  QThread thread_;
  std::unique_ptr<QObject> object_;
  bool serving_ = false;
};

}  // namespace gnome_test
