#pragma once
// The program's global shortcuts through KGlobalAccel, the KDE session's shortcut service (inside
// KWin on Wayland), over the session bus. Each shortcut is an action of the program's component
// with one key; KGlobalAccel reports its presses and releases as signals of the component. While
// the keys are held KWin repeats the press: those repeats are not presses.

#include <functional>
#include <optional>
#include <string>

#include <QObject>
#include <QSet>
#include <QString>

namespace kde {

class GlobalAccel : public QObject {
  Q_OBJECT
 public:
  // `pressed` is called, from the event loop, with the action's name at each press of an
  // action's key, once until the key is released.
  explicit GlobalAccel(std::function<void(const QString& action)> pressed);
  ~GlobalAccel() override;

  // Makes `qtKey` the action's key. Empty when KGlobalAccel took it; otherwise why not, and the
  // action is left with no key.
  std::string assign(const QString& action, int qtKey);
  // Removes the action and its key.
  void remove(const QString& action);
  // Restarts every global shortcut of the session, KWin's own included, should a program have
  // paused them all (blockGlobalShortcuts: KDE's own shortcut recorders pause them while they
  // record). Sent without waiting for an answer.
  void endPause();

 private slots:
  void shortcutPressed(const QString& component, const QString& action, qlonglong timestamp);
  void shortcutReleased(const QString& component, const QString& action, qlonglong timestamp);

 private:
  // Once, before the first action: removes the actions an earlier run left behind, whose keys
  // would otherwise still count as taken, and listens to the component's presses.
  bool prepare();
  // Whether the service reports releases (older ones do not): only then can a repeat be told
  // from a press. Asked once, when the component exists.
  bool reportsReleases();

  std::function<void(const QString&)> pressed_;
  bool prepared_ = false;
  std::optional<bool> reportsReleases_;
  // The actions whose key is down.
  QSet<QString> held_;
};

}  // namespace kde
