// What the user does with this program's windows and status items on the simulated desktop:
// clicks, close buttons, menus. Each action is queued and delivered by the event loop.
#include "platform/application.h"
#include "platform/event.h"
#include "platform/menu.h"
#include "platform/sim/desktop_state.h"
#include "platform/status_bar.h"
#include "platform/view.h"
#include "platform/virtual_key_codes.h"
#include "platform/window.h"

namespace sim {

// --- This program's windows ----------------------------------------------------------------------

std::vector<std::shared_ptr<NSWindow>> Desktop::programWindows() const {
  return NSApp().orderedWindows();
}

std::optional<CGWindowID> Desktop::windowNumberOf(const NSWindow& window) const {
  for (const auto& w : windows_) {
    if (w->model == &window)
      return w->number;
  }
  return std::nullopt;
}

void Desktop::click(const std::shared_ptr<NSWindow>& window, NSPoint point) {
  post([this, weak = std::weak_ptr<NSWindow>(window), point] { deliverClick(weak.lock(), point); });
}

void Desktop::click(const NSView& view) {
  NSWindow* window = view.window();
  if (!window)
    return;
  NSPoint centre{view.frame().origin.x + view.frame().size.width / 2,
                 view.frame().origin.y + view.frame().size.height / 2};
  for (const NSView* v = view.superview(); v; v = v->superview()) {
    centre.x += v->frame().origin.x;
    centre.y += v->frame().origin.y;
  }
  click(std::static_pointer_cast<NSWindow>(window->shared_from_this()), centre);
}

void Desktop::deliverClick(const std::shared_ptr<NSWindow>& window, NSPoint point) {
  // A click outside an open menu only dismisses it.
  if (openMenu_) {
    openMenu_.reset();
    return;
  }
  if (!window || !window->isVisible())
    return;
  // Clicking a window brings it and its application to the front and gives it the keyboard.
  if (auto number = windowNumberOf(*window))
    bringToFront(*number);
  activate(kOwnPid);
  window->setKeyWindowFromBackend(true);
  NSApp().sendEvent(NSEvent::mouseDown(point, window));
}

void Desktop::pressCloseButton(const std::shared_ptr<NSWindow>& window) {
  post([weak = std::weak_ptr<NSWindow>(window)] {
    // Like a window's peer, the close button knows the window only by address: whatever keeps
    // the window alive while it closes is the window's own doing.
    NSWindow* w = weak.lock().get();
    if (w && (w->styleMask() & NSWindowStyleMaskClosable))
      w->close();
  });
}

// --- Status items and their menus ----------------------------------------------------------------

std::vector<std::shared_ptr<NSStatusItem>> Desktop::statusItems() const {
  return NSStatusBar::systemStatusBar().items();
}

void Desktop::clickStatusItem(size_t index) {
  post([this, index] {
    const auto items = statusItems();
    if (index < items.size() && items[index]->menu())
      openMenu_ = items[index]->menu();
  });
}

void Desktop::chooseMenuRow(size_t row) {
  post([this, row] { chooseOpenMenuRow(row); });
}

void Desktop::chooseMenuRow(std::string title) {
  post([this, title = std::move(title)] {
    if (!openMenu_)
      return;
    const auto& rows = openMenu_->itemArray();
    for (size_t i = 0; i < rows.size(); ++i) {
      if (!rows[i]->isSeparatorItem() && rows[i]->title() == title) {
        chooseOpenMenuRow(i);
        return;
      }
    }
  });
}

void Desktop::chooseOpenMenuRow(size_t row) {
  // The menu closes before the row's action runs, as it does on screen.
  const std::shared_ptr<NSMenu> menu = std::move(openMenu_);
  openMenu_.reset();
  if (menu)
    menu->performActionForItemAtIndex(row);
}

void Desktop::deliverMenuKey(uint16_t keyCode, uint32_t modifiers) {
  if (keyCode == vk::Escape) {
    openMenu_.reset();
    return;
  }
  constexpr NSEventModifierFlags kMenuModifiers =
      NSEventModifierFlagCommand | NSEventModifierFlagShift | NSEventModifierFlagOption |
      NSEventModifierFlagControl;
  const std::string typed = typedText(keyCode, modifiers & ~uint32_t(shiftKey));
  const NSEventModifierFlags held = eventFlags(modifiers) & kMenuModifiers;
  const auto& rows = openMenu_->itemArray();
  for (size_t i = 0; i < rows.size(); ++i) {
    const NSMenuItem& r = *rows[i];
    if (!r.keyEquivalent().empty() && r.keyEquivalent() == typed &&
        (r.keyEquivalentModifierMask() & kMenuModifiers) == held) {
      chooseOpenMenuRow(i);
      return;
    }
  }
}

}  // namespace sim
