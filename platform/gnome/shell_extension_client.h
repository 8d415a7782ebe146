#pragma once
// The program's end of its GNOME Shell extension, over QtDBus: calls of bounded time that block
// without running the event loop, and the extension's signals delivered from the event loop.

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/gnome/extension_state.h"
#include "platform/gnome/key_caps.h"

namespace gnome {

// One window as the extension lists it.
struct ShellWindow {
  uint64_t id = 0;
  int32_t pid = 0;  // 0 or less when the Shell does not know the process
  std::string wmClass;
  std::string title;
  int32_t workspace = -1;  // -1 on every workspace
  bool minimized = false;
};

struct ShellWindows {
  int32_t activeWorkspace = 0;
  uint64_t focusWindow = 0;          // 0 when no window has the keyboard
  std::vector<ShellWindow> windows;  // most recently used first
};

class ShellExtensionClient final : public QObject {
  Q_OBJECT

 public:
  // What the extension and the Shell report; each is called from the event loop.
  struct Handlers {
    std::function<void(uint64_t window, int32_t pid)> focusChanged;  // window 0: none
    std::function<void(uint32_t action)> acceleratorActivated;
    // The extension was enabled (true) or left the enabled state (false).
    std::function<void(bool enabled)> extensionEnabled;
    // The extension serves this connection from now on, as the owner of the program's name,
    // holding no grab but those it asked for since: a new copy of the extension (enabled, or
    // disabled and enabled again), or the name newly this connection's.
    std::function<void()> extensionServing;
    // The extension is being disabled; `untilUnlocked` when the Shell does so for its lock
    // screen, and enables it again once the screen is unlocked. Comes before the state change.
    std::function<void(bool untilUnlocked)> extensionDisabling;
  };

  ShellExtensionClient(QDBusConnection connection, Handlers handlers);

  const QDBusConnection& connection() const { return connection_; }

  // Nothing when the extension does not answer or answers something else.
  std::optional<ShellWindows> windows();
  // The same without waiting: `answered` gets the answer from the event loop, after every signal
  // the Shell sent before it.
  void windowsLater(std::function<void(std::optional<ShellWindows>)> answered);
  // False when the window is gone or the extension does not answer.
  bool activate(uint64_t window);
  // The keyboard layout the Shell uses now; nothing when the extension does not answer.
  std::optional<LayoutNames> keyboardLayout();
  // The Shell's action for the accelerator, 0 when the Shell refused it; nothing when the
  // extension does not answer.
  std::optional<uint32_t> grabAccelerator(const std::string& accelerator);
  void ungrabAccelerator(uint32_t action);
  ExtensionState state();

 private slots:
  void onFocusChanged(qulonglong window, int pid);
  void onAcceleratorActivated(uint action);
  void onServing();
  void onDisabling(bool untilUnlocked);
  void onExtensionStateChanged(const QString& uuid, const QVariantMap& state);

 private:
  static std::optional<ShellWindows> windowsFrom(const QDBusMessage& reply);
  QDBusMessage callExtension(const QString& method, const QList<QVariant>& arguments = {});
  ExtensionState stateOfEnabled();
  ExtensionState stateOfNotEnabled();

  QDBusConnection connection_;
  Handlers handlers_;
};

}  // namespace gnome
