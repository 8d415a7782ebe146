// The tray and the preferences window on the simulated desktop: nothing is drawn; tests read
// what the program handed over and act as the user would.
#include <utility>

#include "platform/sim/desktop.h"

namespace sim {

// ---- The tray -----------------------------------------------------------------------------------

// The icon stays in the tray while the program holds it.
class Desktop::ShownTrayIcon final : public platform::TrayIcon {
 public:
  explicit ShownTrayIcon(std::shared_ptr<sim::TrayIcon> icon) : icon_(std::move(icon)) {}

 private:
  std::shared_ptr<sim::TrayIcon> icon_;
};

std::unique_ptr<platform::TrayIcon> Desktop::showTrayIcon(platform::TrayMenu menu) {
  auto icon = std::make_shared<TrayIcon>(TrayIcon{std::move(menu), ""});
  if (!missingIcons_.count(icon->menu.iconName))
    icon->shownIcon = icon->menu.iconName;
  trayIcons_.push_back(icon);
  return std::make_unique<ShownTrayIcon>(std::move(icon));
}

std::vector<const TrayIcon*> Desktop::trayIcons() const {
  std::vector<const TrayIcon*> icons;
  for (const auto& weak : trayIcons_) {
    if (auto icon = weak.lock())
      icons.push_back(icon.get());
  }
  return icons;
}

void Desktop::clickTrayIcon(size_t index) {
  post([this, index] {
    size_t live = 0;
    for (const auto& weak : trayIcons_) {
      if (!weak.expired() && live++ == index) {
        openMenu_ = weak;
        return;
      }
    }
  });
}

void Desktop::chooseMenuRow(size_t row) {
  post([this, row] { chooseOpenMenuRow(row); });
}

// The title is looked up when the loop runs the task, in the menu open by then. Without a match
// the menu stays open.
void Desktop::chooseMenuRow(std::string title) {
  post([this, title = std::move(title)] {
    auto icon = openMenu_.lock();
    if (!icon)
      return;
    const auto& rows = icon->menu.rows;
    for (size_t i = 0; i < rows.size(); ++i) {
      // Enabled is not checked here: the first action row with this title ends the search, and if
      // it is disabled, chooseOpenMenuRow() closes the menu without running anything.
      if (rows[i].kind == platform::MenuRow::Kind::Action && rows[i].title == title) {
        chooseOpenMenuRow(i);
        return;
      }
    }
  });
}

void Desktop::chooseOpenMenuRow(size_t row) {
  // The menu closes before the row's action runs, as it does on screen.
  const auto icon = openMenu_.lock();
  // The icon is locked first, as the reset forgets which menu was open. The menu also closes for a
  // row that is out of range or cannot be chosen.
  openMenu_.reset();
  if (!icon || row >= icon->menu.rows.size())
    return;
  const platform::MenuRow& chosen = icon->menu.rows[row];
  if (chosen.kind != platform::MenuRow::Kind::Action || !chosen.enabled || !chosen.action)
    return;
  // The call goes through a copy, so it does not depend on the row staying unchanged while the
  // action runs.
  const std::function<void()> action = chosen.action;
  action();
}

// ---- The preferences window ---------------------------------------------------------------------

class Desktop::PrefsWindowView final : public platform::PrefsWindowView {
 public:
  PrefsWindowView(std::weak_ptr<Desktop*> desktop, std::shared_ptr<PrefsWindowSlot> slot)
      : desktop_(std::move(desktop)), slot_(std::move(slot)) {}
  ~PrefsWindowView() override {
    // Destruction cuts off the events without reporting windowWillClose(), unlike close().
    slot_->events = nullptr;
    // A click being handled may still hold the slot, so a live slot does not prove a live view;
    // this flag does.
    slot_->viewAlive = false;
    if (auto desktop = desktop_.lock())
      (*desktop)->hidePrefsWindow(*slot_);
  }

  void bringToFront() override {
    auto desktop = desktop_.lock();
    if (desktop && slot_->events)
      (*desktop)->showPrefsWindow(*slot_);
  }
  void close() override {
    // The program may destroy this view from within windowWillClose(): only copies are used
    // after it.
    const auto desktop = desktop_;
    const auto slot = slot_;
    reportWindowWillClose(*slot);
    if (auto d = desktop.lock())
      (*d)->hidePrefsWindow(*slot);
  }
  void showRecorder(const platform::RecorderModel& recorder) override {
    slot_->shown.model.recorder = recorder;
  }
  void showLoginCheckbox(bool checked) override {
    slot_->shown.model.loginCheckbox.checked = checked;
  }
  void showSwitchWindowsCheckbox(bool checked) override {
    slot_->shown.model.switchWindowsCheckbox.checked = checked;
  }

 private:
  std::weak_ptr<Desktop*> desktop_;
  std::shared_ptr<PrefsWindowSlot> slot_;
};

// The window is only prepared: it has no number, and so is not shown, until bringToFront(). The
// events object is kept by address and must live until the close is reported or the view is
// destroyed.
std::unique_ptr<platform::PrefsWindowView> Desktop::openPrefsWindow(
    const platform::PrefsWindowModel& model, platform::PrefsWindowEvents& events) {
  auto slot = std::make_shared<PrefsWindowSlot>();
  slot->shown.model = model;
  // Half of the space left over goes before the content: 400 wide on a screen of 1000 would start
  // at 300.
  slot->shown.placed = {(kScreenWidth - model.contentWidth) / 2,
                        (kScreenHeight - model.contentHeight) / 2, model.contentWidth,
                        model.contentHeight};
  slot->events = &events;
  prefsWindows_.push_back(slot);
  return std::make_unique<PrefsWindowView>(handle_, std::move(slot));
}

// The pointer is cleared before the call, so closing again from within windowWillClose() reports
// nothing a second time.
void Desktop::reportWindowWillClose(PrefsWindowSlot& slot) {
  // The last call the window makes.
  if (auto* events = std::exchange(slot.events, nullptr))
    events->windowWillClose();
}

void Desktop::showPrefsWindow(PrefsWindowSlot& slot) {
  if (slot.shown.number) {
    bringToFront(*slot.shown.number);
  } else {
    slot.shown.number = openWindow(kOwnPid);
  }
}

// May be called repeatedly; without a number there is no window to close.
void Desktop::hidePrefsWindow(PrefsWindowSlot& slot) {
  if (slot.shown.number)
    closeWindow(*slot.shown.number);
  slot.shown.number.reset();
}

std::shared_ptr<Desktop::PrefsWindowSlot> Desktop::shownPrefsWindow() const {
  // Searched from the newest, so that the latest window wins if several are shown.
  for (auto it = prefsWindows_.rbegin(); it != prefsWindows_.rend(); ++it) {
    auto slot = it->lock();
    if (slot && slot->viewAlive && slot->shown.number)
      return slot;
  }
  return nullptr;
}

const PrefsWindow* Desktop::prefsWindow() const {
  // The slot outlives this call: the program's view holds it.
  auto slot = shownPrefsWindow();
  return slot ? &slot->shown : nullptr;
}

// Counts views that exist, shown or not.
size_t Desktop::prefsWindowViews() const {
  size_t views = 0;
  for (const auto& weak : prefsWindows_) {
    auto slot = weak.lock();
    views += slot && slot->viewAlive;
  }
  return views;
}

// The common path of the clicks below. Whether a menu is open and which window is shown are
// decided when the task runs, not when the test calls.
void Desktop::clickPrefsWindow(std::function<void(PrefsWindowSlot&)> click) {
  post([this, click = std::move(click)] {
    // A click outside an open menu only dismisses it.
    if (menuOpen()) {
      openMenu_.reset();
      return;
    }
    // Held until the click is handled, whatever the program does with the window meanwhile.
    const auto slot = shownPrefsWindow();
    if (!slot)
      return;
    // As with a real click, the window is raised and the program activated before the control
    // reacts.
    showPrefsWindow(*slot);
    activate(kOwnPid);
    click(*slot);
  });
}

void Desktop::clickRecorder() {
  clickPrefsWindow([](PrefsWindowSlot& slot) {
    if (slot.events)
      slot.events->recorderClicked();
  });
}

void Desktop::clickLoginCheckbox() {
  clickPrefsWindow([](PrefsWindowSlot& slot) {
    bool& checked = slot.shown.model.loginCheckbox.checked;
    // The box changes first, and the program is given the new state: unchecked becomes true in
    // both the model and the call.
    checked = !checked;
    if (slot.events)
      slot.events->loginCheckboxClicked(checked);
  });
}

void Desktop::clickSwitchWindowsCheckbox() {
  clickPrefsWindow([](PrefsWindowSlot& slot) {
    bool& checked = slot.shown.model.switchWindowsCheckbox.checked;
    checked = !checked;
    if (slot.events)
      slot.events->switchWindowsCheckboxClicked(checked);
  });
}

void Desktop::clickDone() {
  clickPrefsWindow([](PrefsWindowSlot& slot) {
    if (slot.events)
      slot.events->doneClicked();
  });
}

// The program is told while the window still has its number; destroyPrefsWindowFromOutside() does
// it the other way round.
void Desktop::pressCloseButton() {
  post([this] {
    if (const auto slot = shownPrefsWindow()) {
      reportWindowWillClose(*slot);
      hidePrefsWindow(*slot);
    }
  });
}

void Desktop::destroyPrefsWindowFromOutside() {
  post([this] {
    if (const auto slot = shownPrefsWindow()) {
      // The window is already gone when windowWillClose() arrives, so the program cannot count on
      // it still being shown there.
      hidePrefsWindow(*slot);
      reportWindowWillClose(*slot);
    }
  });
}

}  // namespace sim
