#pragma once
// Keeps the session's global shortcuts (KWin's own and every program's in KGlobalAccel, this
// program's too) away from the program's focused window while the recorder records, so that
// their keys reach the recorder: a keyboard-shortcuts inhibitor on the window's surface, made on
// the toolkit's own compositor connection, which carries the window.
//
// KWin honours an inhibitor only while its surface has the keyboard, and forgets it with the
// connection: shortcuts work in every other window meanwhile, and a program that dies while it
// records (even by SIGKILL) leaves nothing paused. KGlobalAccel's own pause of every shortcut
// (blockGlobalShortcuts) has neither limit, and outlives a program killed while it holds it.

#include <QMetaObject>
#include <QPointer>
#include <QWindow>

struct wl_display;
struct wl_seat;
struct zwp_keyboard_shortcuts_inhibit_manager_v1;
struct zwp_keyboard_shortcuts_inhibitor_v1;

namespace kde {

class ShortcutsInhibitor {
 public:
  ShortcutsInhibitor() = default;
  ShortcutsInhibitor(const ShortcutsInhibitor&) = delete;
  ShortcutsInhibitor& operator=(const ShortcutsInhibitor&) = delete;
  ~ShortcutsInhibitor();

  // From now until stop(), the program's window that has the focus, and each one of the
  // program's windows that gets it later, receives every key. False when the toolkit is not on
  // Wayland or the compositor offers no inhibitor; nothing is inhibited then.
  bool start();
  void stop();

 private:
  // Binds the inhibitor manager and a seat on the toolkit's connection, once; false when either
  // is missing.
  bool bind();
  void follow(QWindow* window);
  void release();

  wl_display* display_ = nullptr;
  zwp_keyboard_shortcuts_inhibit_manager_v1* manager_ = nullptr;
  wl_seat* seat_ = nullptr;
  bool bound_ = false;
  zwp_keyboard_shortcuts_inhibitor_v1* inhibitor_ = nullptr;
  QPointer<QWindow> window_;
  QMetaObject::Connection focusChanges_;
};

}  // namespace kde
