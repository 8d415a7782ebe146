// System-wide hot keys as passive key grabs on the root window.

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/keycodes/key_table.h"
#include "platform/x11/hot_key_registry.h"
#include "platform/x11/modifier_masks.h"
#include "platform/x11/server_writes.h"
#include "platform/x11/x_connection.h"

namespace x11 {

namespace {

struct HotKeyGrab {
  xcb_keycode_t keycode;
  uint16_t modifiers;              // X modifier mask, without lock modifiers
  uint16_t lockMasks;              // lock modifiers found when the key was grabbed
  std::vector<uint16_t> variants;  // every mask grabbed
  uint64_t id;
  std::function<void()> pressed;
  bool held = false;
  xcb_timestamp_t releasedAt = XCB_CURRENT_TIME;
};

// A combination needs one of these: without them it would take a typing key, or Shift and one,
// from every application.
constexpr uint16_t kShortcutModifiers = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

std::vector<std::unique_ptr<HotKeyGrab>>& registrations() {
  static std::vector<std::unique_ptr<HotKeyGrab>> list;
  return list;
}

HotKeyGrab* findRegistration(xcb_keycode_t keycode, uint16_t modifiers) {
  for (const auto& r : registrations()) {
    if (r->keycode == keycode && r->modifiers == modifiers)
      return r.get();
  }
  return nullptr;
}

bool keycodeOnKeyboard(xcb_keycode_t keycode) {
  const xcb_setup_t* setup = xcb_get_setup(connection());
  return keycode >= setup->min_keycode && keycode <= setup->max_keycode;
}

// The refusal the user reads for a grab the server did not grant.
std::string refusalFor(GrabResult result) {
  switch (result) {
    case GrabResult::Granted:
      return {};
    case GrabResult::HeldByOther:
      return kHeldByAnotherProgram;
    case GrabResult::Failed:
      break;
  }
  return kServerRefused;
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
bool followLockMasks(HotKeyGrab& r, uint16_t locks) {
  std::vector<uint16_t> fresh = lockVariants(r.modifiers, locks);
  if (grabKeyVariants(r.keycode, missingFrom(fresh, r.variants)) != GrabResult::Granted)
    return false;
  ungrabKeyVariants(r.keycode, missingFrom(r.variants, fresh));
  r.lockMasks = locks;
  r.variants = std::move(fresh);
  return true;
}

void regrabForCurrentLockMasks() {
  if (registrations().empty() || !connectionUsable())
    return;
  const uint16_t locks = currentLockMasks();
  for (const auto& r : registrations()) {
    if (r->lockMasks == locks || followLockMasks(*r, locks))
      continue;
    std::fputs(
        "Pendulumware: after the keyboard mapping changed, another program holds the shortcut "
        "with some lock keys on; it keeps working with the lock keys as they were.\n",
        stderr);
  }
}

bool anyHotKeyHeld() {
  return std::any_of(registrations().begin(), registrations().end(),
                     [](const auto& r) { return r->held; });
}

// While a hot key is held down past a tap its release is watched for as a raw event too: the core
// release goes wherever the keyboard is grabbed or focused by then, which is not always the root
// window (one of the program's own menus may have taken the keyboard from the grab and let it go
// again). Not at once: the server takes a few milliseconds among a few hundred windows to change
// what the root window delivers, and the window manager's work on the switch the press asked for
// would wait behind it. A tap's core release comes to the root window before then.
constexpr auto kRawReleaseWatchDelay = std::chrono::milliseconds(40);

bool watchingReleases = false;

void watchReleasesIfStillHeld() {
  if (watchingReleases || !anyHotKeyHeld())
    return;
  watchingReleases = true;
  selectRawKeyReleases(true);
  flushRequests();
}

void watchReleases() {
  const bool held = anyHotKeyHeld();
  if (held && !watchingReleases && QCoreApplication::instance())
    QTimer::singleShot(kRawReleaseWatchDelay, QCoreApplication::instance(),
                       watchReleasesIfStillHeld);
  if (!held && watchingReleases) {
    watchingReleases = false;
    selectRawKeyReleases(false);
  }
}

void startHold(HotKeyGrab& r) {
  r.held = true;
  watchReleases();
}

void endHold(HotKeyGrab& r, xcb_timestamp_t time) {
  r.held = false;
  r.releasedAt = time;
  watchReleases();
}

void sendPressed(uint64_t id) {
  // Delivered from the event loop, not from inside Qt's event filter: the handler may run a
  // modal alert. Looked up again then, so a registration released meanwhile calls nothing.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [id] {
        for (const auto& r : registrations()) {
          if (r->id != id)
            continue;
          // A copy: the handler may release this very registration.
          const std::function<void()> pressed = r->pressed;
          if (pressed)
            pressed();
          return;
        }
      },
      Qt::QueuedConnection);
}

platform::HotKeyRegistration refused(platform::HotKeyProblem problem, std::string why) {
  return {0, false, problem, std::move(why)};
}

}  // namespace

platform::HotKeyRegistration registerHotKey(platform::KeyCombination combination,
                                            platform::HotKeyCallbacks callbacks) {
  const uint16_t xModifiers = xModifiersForHotKey(combination.modifiers);
  if ((xModifiers & kShortcutModifiers) == 0)
    return refused(platform::HotKeyProblem::NeedsModifier, kNeedsCommandModifier);
  if (!connectionUsable())
    return refused(platform::HotKeyProblem::Unavailable, kNoConnection);
  // An X server numbers keys as xkb does, every key of the table below 256.
  const std::optional<uint32_t> xkbKeycode = keycodes::xkbKeycodeOf(combination.keyCode);
  const std::optional<xcb_keycode_t> keycode =
      xkbKeycode ? std::optional(static_cast<xcb_keycode_t>(*xkbKeycode)) : std::nullopt;
  if (!keycode || !keycodeOnKeyboard(*keycode))
    return refused(platform::HotKeyProblem::NoSuchKey, kNoSuchKey);
  if (findRegistration(*keycode, xModifiers))
    return refused(platform::HotKeyProblem::HeldElsewhere, kRegisteredAlready);
  const uint16_t locks = currentLockMasks();
  std::vector<uint16_t> variants = lockVariants(xModifiers, locks);
  if (std::string refusal = refusalFor(grabKeyVariants(*keycode, variants)); !refusal.empty())
    return refused(platform::HotKeyProblem::HeldElsewhere, std::move(refusal));
  // Asked now, while nothing waits: each press selects raw releases, and after this answer it
  // need not wait for the server.
  selectRawKeyReleases(anyHotKeyHeld());
  static uint64_t lastId = 0;
  const uint64_t id = ++lastId;
  registrations().push_back(std::make_unique<HotKeyGrab>(HotKeyGrab{
      *keycode, xModifiers, locks, std::move(variants), id, std::move(callbacks.pressed)}));
  return {id, true, platform::HotKeyProblem::None, {}};
}

void unregisterHotKey(uint64_t id) {
  auto& list = registrations();
  auto it = std::find_if(list.begin(), list.end(),
                         [id](const auto& r) { return id != 0 && r->id == id; });
  if (it == list.end())
    return;
  ungrabKeyVariants((*it)->keycode, (*it)->variants);
  list.erase(it);
  watchReleases();
}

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
      sendPressed(r->id);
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
