#include "platform/qt/ui/tray_menu.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <cctype>
#include <cstdlib>
#include <optional>

#include <xcb/xcb.h>

namespace qtkit::ui {

namespace {

// The modifiers a row's key combination may hold; Num Lock's keypad flag and the like are no
// part of it.
constexpr Qt::KeyboardModifiers kComboModifiers =
    Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier;

// Qt names printable keys by their upper-case character; other keys have no key equivalent here.
std::optional<Qt::Key> keyFor(char character) {
  const auto c = static_cast<unsigned char>(character);
  if (c <= 0x20 || c >= 0x7f)
    return std::nullopt;
  return static_cast<Qt::Key>(std::toupper(c));
}

// Whether the X server gives the keyboard to `window` now. True without an X connection, where Qt's
// own account is all there is.
bool serverFocusIsOn(const QWidget& window) {
  const auto* x11 =
      qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (!c || xcb_connection_has_error(c))
    return true;
  xcb_get_input_focus_reply_t* reply =
      xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
  if (!reply)
    return true;
  // With the focus following the pointer, the server names no window: Qt's account stands.
  const bool focused = reply->focus == XCB_INPUT_FOCUS_POINTER_ROOT ||
                       reply->focus == static_cast<xcb_window_t>(window.internalWinId());
  std::free(reply);
  return focused;
}

// Qt counts a window of the program active for a moment after the user has left it, and for as
// long as a menu of the program is open meanwhile; when the menu closes it gives that window the
// keyboard back, taking it from the application the user went to. Told the truth before the menu
// opens, Qt gives the keyboard back to nobody.
void forgetWindowTheUserLeft() {
  QWidget* active = QApplication::activeWindow();
  if (active && !serverFocusIsOn(*active))
    QApplication::setActiveWindow(nullptr);
}

}  // namespace

QKeySequence keyHintFor(const platform::MenuRow& row) {
  if (row.kind != platform::MenuRow::Kind::Action || row.menuKey.size() != 1)
    return {};
  const std::optional<Qt::Key> key = keyFor(row.menuKey[0]);
  if (!key)
    return {};
  Qt::KeyboardModifiers modifiers = Qt::ControlModifier;
  if (std::isupper(static_cast<unsigned char>(row.menuKey[0])))
    modifiers |= Qt::ShiftModifier;
  return QKeySequence(QKeyCombination(modifiers, *key));
}

TrayMenuWidget::TrayMenuWidget(const std::vector<platform::MenuRow>& rows,
                               std::function<void(size_t)> choose) {
  for (size_t index = 0; index < rows.size(); ++index) {
    const platform::MenuRow& row = rows[index];
    if (row.kind == platform::MenuRow::Kind::Separator) {
      addSeparator();
      continue;
    }
    QAction* action = addAction(QString::fromStdString(row.title));
    action->setEnabled(row.enabled);
    // Shown beside the row. Qt's shortcut map never answers for a menu that belongs to no menu
    // bar, so this menu answers the keys itself while it is open (keyPressEvent).
    action->setShortcut(keyHintFor(row));
    action->setShortcutVisibleInContextMenu(true);
    QObject::connect(action, &QAction::triggered, this, [choose, index] { choose(index); });
  }
  QObject::connect(this, &QMenu::aboutToShow, this, &forgetWindowTheUserLeft);
}

QAction* TrayMenuWidget::rowForKeys(const QKeyEvent& event) const {
  const QKeySequence pressed(
      QKeyCombination(event.modifiers() & kComboModifiers, static_cast<Qt::Key>(event.key())));
  for (QAction* action : actions()) {
    if (!action->isSeparator() && action->isEnabled() && !action->shortcut().isEmpty() &&
        action->shortcut() == pressed)
      return action;
  }
  return nullptr;
}

bool TrayMenuWidget::event(QEvent* event) {
  // Claimed before any shortcut of the program's windows can take it.
  if (event->type() == QEvent::ShortcutOverride && rowForKeys(*static_cast<QKeyEvent*>(event))) {
    event->accept();
    return true;
  }
  return QMenu::event(event);
}

void TrayMenuWidget::keyPressEvent(QKeyEvent* event) {
  QAction* row = rowForKeys(*event);
  if (!row) {
    QMenu::keyPressEvent(event);
    return;
  }
  event->accept();
  // As a click does: the menu closes, then the row is chosen.
  hide();
  row->trigger();
}

}  // namespace qtkit::ui
