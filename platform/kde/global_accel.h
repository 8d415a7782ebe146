#pragma once
// The program's global shortcuts through KGlobalAccel, the KDE session's shortcut service (inside
// KWin on Wayland), over the session bus. Each shortcut is an action of the program's component
// with one key; KGlobalAccel reports its presses as a signal of the component.

#include <functional>
#include <string>

#include <QObject>
#include <QString>

namespace kde {

class GlobalAccel : public QObject {
  Q_OBJECT
 public:
  // `pressed` is called, from the event loop, with the action's name at each press of an
  // action's key.
  explicit GlobalAccel(std::function<void(const QString& action)> pressed);
  ~GlobalAccel() override;

  // Makes `qtKey` the action's key. Empty when KGlobalAccel took it; otherwise why not, and the
  // action is left with no key.
  std::string assign(const QString& action, int qtKey);
  // Removes the action and its key.
  void remove(const QString& action);

 private slots:
  void shortcutPressed(const QString& component, const QString& action, qlonglong timestamp);

 private:
  // Once, before the first action: removes the actions an earlier run left behind, whose keys
  // would otherwise still count as taken, and listens to the component's presses.
  bool prepare();

  std::function<void(const QString&)> pressed_;
  bool prepared_ = false;
};

}  // namespace kde
