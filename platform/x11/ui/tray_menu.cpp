#include "platform/x11/ui/tray_menu.h"

#include <QAction>
#include <cctype>

namespace x11::ui {

namespace {

int keyFor(char character) {
  if (character == '\r')
    return Qt::Key_Return;
  if (character == '\x1b')
    return Qt::Key_Escape;
  // Qt names printable keys by their upper-case character.
  return std::toupper(static_cast<unsigned char>(character));
}

}  // namespace

QKeySequence keySequenceFor(const NSMenuItem& item) {
  const std::string& key = item.keyEquivalent();
  if (key.size() != 1)
    return {};
  const NSEventModifierFlags mask = item.keyEquivalentModifierMask();
  Qt::KeyboardModifiers modifiers;
  if (mask & (NSEventModifierFlagCommand | NSEventModifierFlagControl))
    modifiers |= Qt::ControlModifier;
  if (mask & NSEventModifierFlagOption)
    modifiers |= Qt::AltModifier;
  if ((mask & NSEventModifierFlagShift) || std::isupper(static_cast<unsigned char>(key[0])))
    modifiers |= Qt::ShiftModifier;
  return QKeySequence(QKeyCombination(modifiers, static_cast<Qt::Key>(keyFor(key[0]))));
}

void fillMenu(QMenu& menu, const NSMenu& model, const std::function<void(size_t)>& choose) {
  menu.clear();
  const auto& items = model.itemArray();
  for (size_t index = 0; index < items.size(); ++index) {
    const NSMenuItem& item = *items[index];
    if (item.isSeparatorItem()) {
      menu.addSeparator();
      continue;
    }
    QAction* action = menu.addAction(QString::fromStdString(item.title()));
    action->setEnabled(item.isEnabled());
    // Shown beside the row, and answered while the menu is open.
    action->setShortcut(keySequenceFor(item));
    action->setShortcutContext(Qt::WidgetShortcut);
    action->setShortcutVisibleInContextMenu(true);
    QObject::connect(action, &QAction::triggered, &menu, [choose, index] { choose(index); });
  }
}

}  // namespace x11::ui
