#include "platform/x11/prepared_switch.h"

#include <QMetaObject>
#include <QObject>
#include <algorithm>

#include "platform/x11/process_windows.h"

namespace x11 {

PreparedSwitch::PreparedSwitch(WindowModel& model, ServerWrites& writes, PressReader& reader,
                               QObject& queue)
    : model_(model), writes_(writes), reader_(reader), queue_(queue) {}

void PreparedSwitch::aim(const std::optional<NextSwitch>& next) {
  if (next == next_)
    return;
  next_ = next;
  askForEpoch();
}

void PreparedSwitch::suspend(bool suspended) {
  if (suspended == suspended_)
    return;
  suspended_ = suspended;
  askForEpoch();
}

void PreparedSwitch::readerOpened() {
  marker_ = reader_.markerWindow();
  ++opened_;
  sent_ = arrived_ = preparedFor_ = 0;
  prepared_ = XCB_WINDOW_NONE;
  // Qt's connection hears of the markers too; selected before the first one is sent on it.
  writes_.selectWindowChanges(marker_);
  askForEpoch();
}

void PreparedSwitch::rootPropertyChanged(xcb_atom_t property) {
  const Atoms& a = model_.connection().atoms();
  if (property != XCB_ATOM_NONE &&
      (property == a.netActiveWindow || property == a.netClientListStacking ||
       property == a.netCurrentDesktop))
    askForEpoch();
}

void PreparedSwitch::windowDestroyed(xcb_window_t window) {
  if (window == XCB_WINDOW_NONE || window != marker_)
    return;
  askForEpoch();
  marker_ = XCB_WINDOW_NONE;
}

void PreparedSwitch::modelSettled() {
  if (!preparing_ && resolve() != prepared_)
    askForEpoch();
}

// What was prepared goes at once, so that no press switches to it meanwhile; the next epoch's
// preparation follows its marker. A marker on its way covers every change made before it comes
// back, and the preparation running now everything it has not read yet.
void PreparedSwitch::askForEpoch() {
  if (preparing_)
    return;
  reader_.prepare(0, XCB_WINDOW_NONE);
  prepared_ = XCB_WINDOW_NONE;
  if (marker_ == XCB_WINDOW_NONE || sent_ != arrived_)
    return;
  ++sent_;
  writes_.setCardinalProperty(marker_, model_.connection().atoms().pendulumwareSwitchEpoch, sent_);
  writes_.flush();
}

bool PreparedSwitch::handleMarker(const xcb_property_notify_event_t& event) {
  if (marker_ == XCB_WINDOW_NONE || event.window != marker_)
    return false;
  if (event.atom != model_.connection().atoms().pendulumwareSwitchEpoch)
    return true;
  // Any client may set the marker's property too; both connections count it alike, as the
  // beginning of an epoch.
  const uint32_t epoch = ++arrived_;
  sent_ = std::max(sent_, arrived_);
  // Prepared from the event loop, once the work queued for the events before the marker is done.
  QMetaObject::invokeMethod(
      &queue_,
      [this, epoch, opened = opened_] {
        if (opened == opened_)
          prepareFor(epoch);
      },
      Qt::QueuedConnection);
  return true;
}

void PreparedSwitch::prepareFor(uint32_t epoch) {
  // A later marker has come back: its own preparation follows.
  if (epoch != arrived_)
    return;
  preparing_ = true;
  const xcb_window_t window = resolve();
  preparing_ = false;
  prepared_ = window;
  preparedFor_ = epoch;
  reader_.prepare(epoch, window);
}

std::optional<xcb_window_t> PreparedSwitch::prepared() const {
  if (marker_ == XCB_WINDOW_NONE || preparedFor_ != sent_)
    return std::nullopt;
  return prepared_;
}

xcb_window_t PreparedSwitch::resolve() {
  // Read first: the program hears of every activation read meanwhile, and may aim anew.
  const WindowEntries& windows = model_.windows();
  if (!next_ || suspended_ || !model_.following())
    return XCB_WINDOW_NONE;
  std::optional<WindowFacts> target;
  if (next_->window != XCB_WINDOW_NONE) {
    if (const WindowFacts* facts = windows.factsOf(next_->window))
      target = *facts;
  }
  if (!target) {
    if (!processIsRunning(next_->pid))
      return XCB_WINDOW_NONE;
    // The program's own switch raises the application's first window and activates the first
    // that is no dock: one request only when they are the same window.
    const std::vector<WindowFacts> all = windowsOfProcess(model_, next_->pid);
    target = frontmostWindowOfProcess(model_, next_->pid);
    if (!target || all.empty() || all.front().window != target->window)
      return XCB_WINDOW_NONE;
  }
  // A window on another workspace needs that workspace shown first: the program's own switch.
  if (workspaceToShowFor(model_, *target))
    return XCB_WINDOW_NONE;
  return target->window;
}

}  // namespace x11
