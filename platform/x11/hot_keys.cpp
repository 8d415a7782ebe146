// System-wide hot keys as passive key grabs on the root window.

#include <QCoreApplication>
#include <QMetaObject>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/carbon_event_target.h"
#include "platform/carbon_events.h"
#include "platform/x11/backend.h"
#include "platform/x11/hot_key_registry.h"
#include "platform/x11/key_code_table.h"
#include "platform/x11/modifier_masks.h"
#include "platform/x11/server_writes.h"
#include "platform/x11/x_connection.h"

struct OpaqueEventHotKeyRef {
  xcb_keycode_t keycode;
  uint16_t modifiers;              // X modifier mask, without lock modifiers
  uint16_t lockMasks;              // lock modifiers found when the key was grabbed
  std::vector<uint16_t> variants;  // every mask grabbed
  EventHotKeyID id;
  EventTargetRef target;
  bool held = false;
  xcb_timestamp_t releasedAt = XCB_CURRENT_TIME;
};

namespace {

// A combination needs one of these: without them it would take a typing key, or Shift and one,
// from every application.
constexpr uint16_t kShortcutModifiers = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

std::vector<std::unique_ptr<OpaqueEventHotKeyRef>>& registrations() {
  static std::vector<std::unique_ptr<OpaqueEventHotKeyRef>> list;
  return list;
}

OpaqueEventHotKeyRef* findRegistration(xcb_keycode_t keycode, uint16_t modifiers) {
  for (const auto& r : registrations()) {
    if (r->keycode == keycode && r->modifiers == modifiers)
      return r.get();
  }
  return nullptr;
}

bool keycodeOnKeyboard(xcb_keycode_t keycode) {
  const xcb_setup_t* setup = xcb_get_setup(x11::connection());
  return keycode >= setup->min_keycode && keycode <= setup->max_keycode;
}

OSStatus statusFor(x11::GrabResult result) {
  switch (result) {
    case x11::GrabResult::Granted:
      return noErr;
    case x11::GrabResult::HeldByOther:
      return eventHotKeyExistsErr;
    case x11::GrabResult::Failed:
      break;
  }
  return eventInternalErr;
}

// The masks of `from` that `other` lacks.
std::vector<uint16_t> missingFrom(const std::vector<uint16_t>& from,
                                  const std::vector<uint16_t>& other) {
  std::vector<uint16_t> missing;
  for (uint16_t mask : from) {
    if (std::find(other.begin(), other.end(), mask) == other.end())
      missing.push_back(mask);
  }
  return missing;
}

// New variants are grabbed before the old ones go, so the combination never stops working in
// between; a refusal leaves the registration exactly as it was.
bool followLockMasks(OpaqueEventHotKeyRef& r, uint16_t locks) {
  std::vector<uint16_t> fresh = x11::lockVariants(r.modifiers, locks);
  if (x11::grabKeyVariants(r.keycode, missingFrom(fresh, r.variants)) != x11::GrabResult::Granted)
    return false;
  x11::ungrabKeyVariants(r.keycode, missingFrom(r.variants, fresh));
  r.lockMasks = locks;
  r.variants = std::move(fresh);
  return true;
}

void regrabForCurrentLockMasks() {
  if (registrations().empty() || !x11::connectionUsable())
    return;
  const uint16_t locks = x11::currentLockMasks();
  for (const auto& r : registrations()) {
    if (r->lockMasks == locks || followLockMasks(*r, locks))
      continue;
    std::fputs(
        "Pendulumware: after the keyboard mapping changed, another program holds the shortcut "
        "with some lock keys on; it keeps working with the lock keys as they were.\n",
        stderr);
  }
}

// While a hot key is down its release is watched for as a raw event too: the core release goes
// wherever the keyboard is grabbed or focused by then, which is not always the root window (one
// of the program's own menus may have taken the keyboard from the grab and let it go again).
void watchReleases() {
  static bool watching = false;
  const bool held = std::any_of(registrations().begin(), registrations().end(),
                                [](const auto& r) { return r->held; });
  if (held == watching)
    return;
  watching = held;
  x11::selectRawKeyReleases(held);
}

void startHold(OpaqueEventHotKeyRef& r) {
  r.held = true;
  watchReleases();
}

void endHold(OpaqueEventHotKeyRef& r, xcb_timestamp_t time) {
  r.held = false;
  r.releasedAt = time;
  watchReleases();
}

void sendPressed(EventTargetRef target, EventHotKeyID id) {
  // Delivered from the event loop, not from inside Qt's event filter: the handler may run a
  // modal alert.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [target, id] { SendHotKeyEventToEventTarget(target, kEventHotKeyPressed, id); },
      Qt::QueuedConnection);
}

}  // namespace

OSStatus RegisterEventHotKey(uint32_t keyCode, uint32_t modifiers, EventHotKeyID hotKeyID,
                             EventTargetRef target, uint32_t, EventHotKeyRef* outRef) {
  if (outRef)
    *outRef = nullptr;
  if (!target || !outRef)
    return paramErr;
  const uint16_t xModifiers = x11::xModifiersForHotKey(modifiers);
  if ((xModifiers & kShortcutModifiers) == 0)
    return eventHotKeyInvalidErr;
  if (!x11::ensureDesktopBackend())
    return eventInternalErr;
  const std::optional<xcb_keycode_t> keycode = x11::xKeycodeForVirtualKey(keyCode);
  if (!keycode || !keycodeOnKeyboard(*keycode))
    return eventHotKeyInvalidErr;
  if (findRegistration(*keycode, xModifiers))
    return eventHotKeyExistsErr;
  const uint16_t locks = x11::currentLockMasks();
  std::vector<uint16_t> variants = x11::lockVariants(xModifiers, locks);
  const OSStatus status = statusFor(x11::grabKeyVariants(*keycode, variants));
  if (status != noErr)
    return status;
  auto registration = std::make_unique<OpaqueEventHotKeyRef>(
      OpaqueEventHotKeyRef{*keycode, xModifiers, locks, std::move(variants), hotKeyID, target});
  *outRef = registration.get();
  registrations().push_back(std::move(registration));
  return noErr;
}

OSStatus UnregisterEventHotKey(EventHotKeyRef hotKey) {
  auto& list = registrations();
  auto it = std::find_if(list.begin(), list.end(),
                         [hotKey](const auto& r) { return hotKey && r.get() == hotKey; });
  if (it == list.end())
    return paramErr;
  x11::ungrabKeyVariants((*it)->keycode, (*it)->variants);
  list.erase(it);
  watchReleases();
  return noErr;
}

namespace x11 {

void keyboardMappingChanged() {
  static bool pending = false;
  if (pending || !QCoreApplication::instance())
    return;
  pending = true;
  // One change arrives as several events (the core mapping, XKB's map and new keyboard).
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [] {
        pending = false;
        regrabForCurrentLockMasks();
      },
      Qt::QueuedConnection);
}

bool handleHotKeyEvent(const xcb_key_press_event_t& event, bool pressed) {
  for (const auto& r : registrations()) {
    if (r->keycode != event.detail)
      continue;
    const uint16_t modifiers = event.state & 0xFF & static_cast<uint16_t>(~r->lockMasks);
    // A release may come after the modifiers were let go, and after its raw event ended the
    // hold.
    if (pressed && modifiers != r->modifiers)
      continue;
    if (!pressed) {
      if (!r->held && r->releasedAt != event.time)
        continue;
      if (r->held)
        endHold(*r, event.time);
      return true;
    }
    // Auto-repeat: either presses without releases in between, or a release and a press with
    // the same time stamp.
    const bool repeat =
        r->held || (r->releasedAt != XCB_CURRENT_TIME && r->releasedAt == event.time);
    startHold(*r);
    if (!repeat)
      sendPressed(r->target, r->id);
    return true;
  }
  return false;
}

void hotKeyReleased(xcb_keycode_t keycode, xcb_timestamp_t time) {
  for (const auto& r : registrations()) {
    if (r->keycode == keycode && r->held)
      endHold(*r, time);
  }
}

}  // namespace x11
