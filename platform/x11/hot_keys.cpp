// System-wide hot keys as passive key grabs on the root window.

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
#include "platform/x11/hot_keys.h"
#include "platform/x11/modifier_masks.h"

namespace x11 {

struct HotKeys::Grab {
  xcb_keycode_t keycode;
  uint16_t modifiers;              // X modifier mask, without lock modifiers
  uint16_t lockMasks;              // lock modifiers found when the key was grabbed
  std::vector<uint16_t> variants;  // every mask grabbed; none while the registration waits
  uint64_t id;
  platform::HotKeyCallbacks callbacks;
  // False while another client holds the combination: the registration waits for it.
  bool taken = true;
  bool held = false;
  xcb_timestamp_t releasedAt = XCB_CURRENT_TIME;
};

namespace {

// A combination needs one of these: without them it would take a typing key, or Shift and one,
// from every application.
constexpr uint16_t kShortcutModifiers = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

bool keycodeOnKeyboard(xcb_connection_t* c, xcb_keycode_t keycode) {
  const xcb_setup_t* setup = xcb_get_setup(c);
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

platform::HotKeyRegistration refused(platform::HotKeyProblem problem, std::string why) {
  return {0, false, problem, std::move(why)};
}

// While a hot key is held down past a tap its release is watched for as a raw event too: the core
// release goes wherever the keyboard is grabbed or focused by then, which is not always the root
// window (one of the program's own menus may have taken the keyboard from the grab and let it go
// again). Not at once: the server takes a few milliseconds among a few hundred windows to change
// what the root window delivers, and the window manager's work on the switch the press asked for
// would wait behind it. A tap's core release comes to the root window before then.
constexpr auto kRawReleaseWatchDelay = std::chrono::milliseconds(40);

// X tells no client when another lets a grab go, so a waiting registration is tried again on a
// timer: soon at first, then less and less often, and never while none waits. A change of the
// keyboard's mapping (a new keyboard, a new layout) is a cue of its own and tries at once.
constexpr std::chrono::milliseconds kFirstRetryWait = std::chrono::seconds(1);
constexpr std::chrono::milliseconds kLongestRetryWait = std::chrono::minutes(4);

}  // namespace

HotKeys::HotKeys(const XConnection& connection, ServerWrites& writes, QObject& queue)
    : x_(connection), writes_(writes), queue_(queue) {}

HotKeys::~HotKeys() = default;

HotKeys::Grab* HotKeys::find(xcb_keycode_t keycode, uint16_t modifiers) const {
  for (const auto& r : registrations_) {
    if (r->keycode == keycode && r->modifiers == modifiers)
      return r.get();
  }
  return nullptr;
}

HotKeys::Grab* HotKeys::findId(uint64_t id) const {
  for (const auto& r : registrations_) {
    if (r->id == id)
      return r.get();
  }
  return nullptr;
}

bool HotKeys::anyHeld() const {
  return std::any_of(registrations_.begin(), registrations_.end(),
                     [](const auto& r) { return r->held; });
}

bool HotKeys::anyWaiting() const {
  return std::any_of(registrations_.begin(), registrations_.end(),
                     [](const auto& r) { return !r->taken; });
}

// New variants are grabbed before the old ones go, so the combination never stops working in
// between; a refusal leaves the registration exactly as it was.
bool HotKeys::followLockMasks(Grab& r, uint16_t locks) {
  std::vector<uint16_t> fresh = lockVariants(r.modifiers, locks);
  if (writes_.grabKeyVariants(r.keycode, missingFrom(fresh, r.variants)) != GrabResult::Granted)
    return false;
  writes_.ungrabKeyVariants(r.keycode, missingFrom(r.variants, fresh));
  r.lockMasks = locks;
  r.variants = std::move(fresh);
  return true;
}

void HotKeys::regrabForCurrentLockMasks() {
  if (registrations_.empty() || !x_.usable())
    return;
  const uint16_t locks = currentLockMasks(x_.get());
  for (const auto& r : registrations_) {
    if (!r->taken || r->lockMasks == locks || followLockMasks(*r, locks))
      continue;
    std::fputs(
        "Pendulumware: after the keyboard mapping changed, another program holds the shortcut "
        "with some lock keys on; it keeps working with the lock keys as they were.\n",
        stderr);
  }
}

void HotKeys::watchReleasesIfStillHeld() {
  if (watchingReleases_ || !anyHeld())
    return;
  watchingReleases_ = true;
  writes_.selectRawKeyReleases(true);
  writes_.flush();
}

void HotKeys::watchReleases() {
  const bool held = anyHeld();
  if (held && !watchingReleases_)
    QTimer::singleShot(kRawReleaseWatchDelay, &queue_, [this] { watchReleasesIfStillHeld(); });
  if (!held && watchingReleases_) {
    watchingReleases_ = false;
    writes_.selectRawKeyReleases(false);
  }
}

void HotKeys::startHold(Grab& r) {
  r.held = true;
  watchReleases();
}

void HotKeys::endHold(Grab& r, xcb_timestamp_t time) {
  r.held = false;
  r.releasedAt = time;
  watchReleases();
}

void HotKeys::sendPressed(uint64_t id) {
  // Delivered from the event loop, not from inside Qt's event filter: the handler may show an
  // alert. Looked up again then, so a registration released meanwhile calls nothing.
  ++pressesQueued_;
  QMetaObject::invokeMethod(
      &queue_,
      [this, id] {
        --pressesQueued_;
        const Grab* r = findId(id);
        // A copy: the handler may release this very registration.
        const std::function<void()> pressed = r ? r->callbacks.pressed : nullptr;
        if (pressed)
          pressed();
      },
      Qt::QueuedConnection);
}

void HotKeys::queueMappingRefresh() {
  QMetaObject::invokeMethod(
      &queue_, [this] { refreshForMapping(); }, Qt::QueuedConnection);
}

void HotKeys::refreshForMapping() {
  // The first key of a keyboard the server had not used yet comes with a mapping change, read in
  // the same pass: its switch goes first, and the refresh's round trips follow it.
  if (pressesQueued_ > 0) {
    queueMappingRefresh();
    return;
  }
  mappingChangeQueued_ = false;
  regrabForCurrentLockMasks();
  retryWaiting();
  scheduleRetries(false);
}

// Tries to take the combination of a waiting registration. True when it is the program's now.
bool HotKeys::takeWaiting(Grab& r) {
  const uint16_t locks = currentLockMasks(x_.get());
  std::vector<uint16_t> variants = lockVariants(r.modifiers, locks);
  if (writes_.grabKeyVariants(r.keycode, variants) != GrabResult::Granted)
    return false;
  r.lockMasks = locks;
  r.variants = std::move(variants);
  r.taken = true;
  return true;
}

// Tries every waiting registration again, and tells each one taken.
void HotKeys::retryWaiting() {
  if (!anyWaiting() || !x_.usable())
    return;
  std::vector<uint64_t> taken;
  for (const auto& r : registrations_) {
    if (!r->taken && takeWaiting(*r))
      taken.push_back(r->id);
  }
  if (taken.empty())
    return;
  writes_.selectRawKeyReleases(anyHeld());
  writes_.flush();
  for (uint64_t id : taken) {
    // Looked up for each: a handler may release any registration.
    const Grab* r = findId(id);
    const auto changed = r ? r->callbacks.changed : nullptr;
    if (changed)
      changed({id, true, platform::HotKeyProblem::None, {}});
  }
}

// Starts the timer anew from its shortest wait, or stops it when nothing waits.
void HotKeys::scheduleRetries(bool fromTheStart) {
  if (!anyWaiting()) {
    if (retryTimer_)
      retryTimer_->stop();
    retryWait_ = kFirstRetryWait;
    return;
  }
  if (!retryTimer_) {
    retryTimer_ = new QTimer(&queue_);
    retryTimer_->setSingleShot(true);
    retryTimer_->setTimerType(Qt::VeryCoarseTimer);
    QObject::connect(retryTimer_, &QTimer::timeout, &queue_, [this] { retryOnTimer(); });
  }
  if (fromTheStart)
    retryWait_ = kFirstRetryWait;
  else if (retryTimer_->isActive())
    return;
  retryTimer_->start(retryWait_);
}

void HotKeys::retryOnTimer() {
  retryWait_ = std::min(retryWait_ * 2, kLongestRetryWait);
  retryWaiting();
  scheduleRetries(false);
}

platform::HotKeyRegistration HotKeys::add(platform::KeyCombination combination,
                                          platform::HotKeyCallbacks callbacks) {
  const uint16_t xModifiers = xModifiersForHotKey(combination.modifiers);
  if ((xModifiers & kShortcutModifiers) == 0)
    return refused(platform::HotKeyProblem::NeedsModifier, kNeedsCommandModifier);
  if (!x_.usable())
    return refused(platform::HotKeyProblem::Unavailable, kNoConnection);
  // An X server numbers keys as xkb does, every key of the table below 256.
  const std::optional<uint32_t> xkbKeycode = keycodes::xkbKeycodeOf(combination.keyCode);
  const std::optional<xcb_keycode_t> keycode =
      xkbKeycode ? std::optional(static_cast<xcb_keycode_t>(*xkbKeycode)) : std::nullopt;
  if (!keycode || !keycodeOnKeyboard(x_.get(), *keycode))
    return refused(platform::HotKeyProblem::NoSuchKey, kNoSuchKey);
  if (find(*keycode, xModifiers))
    return refused(platform::HotKeyProblem::HeldElsewhere, kRegisteredAlready);
  const uint16_t locks = currentLockMasks(x_.get());
  std::vector<uint16_t> variants = lockVariants(xModifiers, locks);
  const GrabResult grab = writes_.grabKeyVariants(*keycode, variants);
  if (grab == GrabResult::Failed)
    return refused(platform::HotKeyProblem::HeldElsewhere, refusalFor(grab));
  const uint64_t id = ++lastId_;
  const bool taken = grab == GrabResult::Granted;
  registrations_.push_back(std::make_unique<Grab>(
      Grab{*keycode, xModifiers, locks, taken ? std::move(variants) : std::vector<uint16_t>{}, id,
           std::move(callbacks), taken}));
  if (!taken) {
    // Another client holds it; the registration waits until it lets go.
    scheduleRetries(true);
    return {id, false, platform::HotKeyProblem::HeldElsewhere, refusalFor(grab)};
  }
  // Asked now, while nothing waits: each press selects raw releases, and after this answer it
  // need not wait for the server.
  writes_.selectRawKeyReleases(anyHeld());
  return {id, true, platform::HotKeyProblem::None, {}};
}

void HotKeys::remove(uint64_t id) {
  auto it = std::find_if(registrations_.begin(), registrations_.end(),
                         [id](const auto& r) { return id != 0 && r->id == id; });
  if (it == registrations_.end())
    return;
  if ((*it)->taken)
    writes_.ungrabKeyVariants((*it)->keycode, (*it)->variants);
  registrations_.erase(it);
  watchReleases();
  scheduleRetries(false);
}

void HotKeys::keyboardMappingChanged() {
  // One change arrives as several events (the core mapping, XKB's map and new keyboard).
  if (mappingChangeQueued_)
    return;
  mappingChangeQueued_ = true;
  queueMappingRefresh();
}

bool HotKeys::handleKeyEvent(const xcb_key_press_event_t& event, bool pressed) {
  for (const auto& r : registrations_) {
    if (!r->taken || r->keycode != event.detail)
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

void HotKeys::rawKeyReleased(xcb_keycode_t keycode, xcb_timestamp_t time) {
  for (const auto& r : registrations_) {
    if (r->keycode == keycode && r->held)
      endHold(*r, time);
  }
}

}  // namespace x11
