#pragma once
// The tray icon's menu, shown as the model's menu says.

#include <QKeySequence>
#include <QMenu>
#include <cstddef>
#include <functional>

#include "platform/menu.h"

namespace x11::ui {

// The key combination a row shows. The model's Command key is Ctrl on this desktop, as is its
// Control key; an upper-case key equivalent adds Shift. Empty for a row without one.
QKeySequence keySequenceFor(const NSMenuItem& item);

// Makes `menu` show the model's rows in order; choosing one calls `choose` with its index.
void fillMenu(QMenu& menu, const NSMenu& model, const std::function<void(size_t)>& choose);

}  // namespace x11::ui
