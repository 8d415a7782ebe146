#pragma once
// The tray icon's menu: the rows of the program's menu, with the keys that choose them while the
// menu is open.

#include <QKeySequence>
#include <QMenu>
#include <functional>
#include <vector>

#include "platform/interface.h"

namespace qtkit::ui {

// The key combination that chooses the row while the menu is open, as the row shows it. The
// program's Command key equivalents take Ctrl on this desktop, where Ctrl is what menus and
// applications use for them; an upper-case key adds Shift. Empty for a row without one, or with
// a key this desktop cannot name.
QKeySequence keyHintFor(const platform::MenuRow& row);

class TrayMenuWidget : public QMenu {
 public:
  // Shows `rows` top to bottom. Choosing a row, with the pointer, the arrow keys or its key
  // combination, calls `choose` with its index once the menu has closed.
  TrayMenuWidget(const std::vector<platform::MenuRow>& rows, std::function<void(size_t)> choose);

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The enabled row whose key combination `event` is, or null.
  QAction* rowForKeys(const QKeyEvent& event) const;
};

}  // namespace qtkit::ui
