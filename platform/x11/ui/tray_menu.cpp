#include "platform/x11/ui/tray_menu.h"

#include <QAction>
#include <QKeyEvent>
#include <cctype>
#include <optional>

namespace x11::ui {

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

}  // namespace

QKeySequence keyHintFor(const platform::MenuRow& row) {
  if (row.kind != platform::MenuRow::Kind::Action || row.keyEquivalent.size() != 1)
    return {};
  const std::optional<Qt::Key> key = keyFor(row.keyEquivalent[0]);
  if (!key)
    return {};
  Qt::KeyboardModifiers modifiers = Qt::ControlModifier;
  if (std::isupper(static_cast<unsigned char>(row.keyEquivalent[0])))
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

}  // namespace x11::ui
