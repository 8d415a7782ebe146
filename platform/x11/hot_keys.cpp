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

// X tells no client when another lets a grab go, so a waiting registration is tried again on a
// timer: soon at first, then less and less often, and never while none waits. A change of the
// keyboard's mapping (a new keyboard, a new layout) is a cue of its own and tries at once.
constexpr std::chrono::milliseconds kFirstRetryWait = std::chrono::seconds(1);
constexpr std::chrono::milliseconds kLongestRetryWait = std::chrono::minutes(4);

}  // namespace

HotKeys::HotKeys(const XConnection& qt, PressReader& reader, EventTime& eventTime, QObject& queue)
    : qt_(qt), reader_(reader), eventTime_(eventTime), queue_(queue) {}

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

bool HotKeys::anyWaiting() const {
  return std::any_of(registrations_.begin(), registrations_.end(),
                     [](const auto& r) { return !r->taken; });
}

// The reader matches presses against every taken registration.
void HotKeys::publishGrabs() {
  std::vector<GrabbedKey> grabs;
  for (const auto& r : registrations_) {
    if (r->taken)
      grabs.push_back({r->id, r->keycode, r->modifiers, r->lockMasks});
  }
  reader_.setGrabs(std::move(grabs));
}

// New variants are grabbed before the old ones go, so the combination never stops working in
// between, and meanwhile a press with either the old or the new lock modifiers on counts; a
// refusal leaves the registration exactly as it was.
bool HotKeys::followLockMasks(Grab& r, uint16_t locks) {
  const uint16_t old = r.lockMasks;
  std::vector<uint16_t> fresh = lockVariants(r.modifiers, locks);
  r.lockMasks = old | locks;
  publishGrabs();
  const bool granted = reader_.writes().grabKeyVariants(
                           r.keycode, missingFrom(fresh, r.variants)) == GrabResult::Granted;
  if (granted) {
    reader_.writes().ungrabKeyVariants(r.keycode, missingFrom(r.variants, fresh));
    r.variants = std::move(fresh);
  }
  r.lockMasks = granted ? locks : old;
  publishGrabs();
  return granted;
}

void HotKeys::regrabForCurrentLockMasks() {
  if (registrations_.empty() || !qt_.usable() || !reader_.isOpen())
    return;
  const uint16_t locks = currentLockMasks(qt_.get());
  for (const auto& r : registrations_) {
    if (!r->taken || r->lockMasks == locks || followLockMasks(*r, locks))
      continue;
    std::fputs(
        "Pendulumware: after the keyboard mapping changed, another program holds the shortcut "
        "with some lock keys on; it keeps working with the lock keys as they were.\n",
        stderr);
  }
}

void HotKeys::pressRead(const ReadPress& press) {
  eventTime_.note(press.event.time);
  if (checks_.recorderTakes && checks_.recorderTakes(press.event))
    return;
  const Grab* r = findId(press.id);
  if (!r || press.switched)
    return;
  // A copy: the handler may release this very registration.
  const std::function<void()> pressed = r->callbacks.pressed;
  if (!pressed)
    return;
  if (checks_.catchUp)
    checks_.catchUp();
  pressed();
}

void HotKeys::refreshForMapping() {
  mappingChangeQueued_ = false;
  regrabForCurrentLockMasks();
  retryWaiting();
  scheduleRetries(false);
}

// Tries to take the combination of a waiting registration. True when it is the program's now.
bool HotKeys::takeWaiting(Grab& r) {
  if (!reader_.open())
    return false;
  const uint16_t locks = currentLockMasks(qt_.get());
  std::vector<uint16_t> variants = lockVariants(r.modifiers, locks);
  r.lockMasks = locks;
  r.taken = true;
  publishGrabs();
  r.taken = reader_.writes().grabKeyVariants(r.keycode, variants) == GrabResult::Granted;
  if (r.taken)
    r.variants = std::move(variants);
  publishGrabs();
  return r.taken;
}

// Tries every waiting registration again, and tells each one taken.
void HotKeys::retryWaiting() {
  if (!anyWaiting() || !qt_.usable())
    return;
  std::vector<uint64_t> taken;
  for (const auto& r : registrations_) {
    if (!r->taken && takeWaiting(*r))
      taken.push_back(r->id);
  }
  for (uint64_t id : taken)
    tell(id, {id, true, platform::HotKeyProblem::None, {}});
}

// Looked up for each call: a handler may release any registration.
void HotKeys::tell(uint64_t id, const platform::HotKeyRegistration& now) {
  const Grab* r = findId(id);
  const auto changed = r ? r->callbacks.changed : nullptr;
  if (changed)
    changed(now);
}

void HotKeys::readerLost() {
  std::vector<uint64_t> lost;
  for (const auto& r : registrations_) {
    if (!r->taken)
      continue;
    r->taken = false;
    r->variants.clear();
    lost.push_back(r->id);
  }
  publishGrabs();
  for (uint64_t id : lost)
    tell(id, {id, false, platform::HotKeyProblem::Unavailable, kNoConnection});
  scheduleRetries(true);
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
  if (!qt_.usable() || !reader_.open())
    return refused(platform::HotKeyProblem::Unavailable, kNoConnection);
  // An X server numbers keys as xkb does, every key of the table below 256.
  const std::optional<uint32_t> xkbKeycode = keycodes::xkbKeycodeOf(combination.keyCode);
  const std::optional<xcb_keycode_t> keycode =
      xkbKeycode ? std::optional(static_cast<xcb_keycode_t>(*xkbKeycode)) : std::nullopt;
  if (!keycode || !keycodeOnKeyboard(qt_.get(), *keycode))
    return refused(platform::HotKeyProblem::NoSuchKey, kNoSuchKey);
  if (find(*keycode, xModifiers))
    return refused(platform::HotKeyProblem::HeldElsewhere, kRegisteredAlready);
  const uint16_t locks = currentLockMasks(qt_.get());
  const uint64_t id = ++lastId_;
  // Matched before it is grabbed, so that its first press is read as one.
  registrations_.push_back(std::make_unique<Grab>(
      Grab{*keycode, xModifiers, locks, {}, id, std::move(callbacks), true}));
  Grab& r = *registrations_.back();
  publishGrabs();
  std::vector<uint16_t> variants = lockVariants(xModifiers, locks);
  const GrabResult grab = reader_.writes().grabKeyVariants(*keycode, variants);
  r.taken = grab == GrabResult::Granted;
  if (r.taken)
    r.variants = std::move(variants);
  else if (grab == GrabResult::Failed)
    registrations_.pop_back();
  publishGrabs();
  if (grab == GrabResult::Failed)
    return refused(platform::HotKeyProblem::HeldElsewhere, refusalFor(grab));
  if (!r.taken) {
    // Another client holds it; the registration waits until it lets go.
    scheduleRetries(true);
    return {id, false, platform::HotKeyProblem::HeldElsewhere, refusalFor(grab)};
  }
  return {id, true, platform::HotKeyProblem::None, {}};
}

void HotKeys::remove(uint64_t id) {
  auto it = std::find_if(registrations_.begin(), registrations_.end(),
                         [id](const auto& r) { return id != 0 && r->id == id; });
  if (it == registrations_.end())
    return;
  if ((*it)->taken)
    reader_.writes().ungrabKeyVariants((*it)->keycode, (*it)->variants);
  registrations_.erase(it);
  publishGrabs();
  scheduleRetries(false);
}

void HotKeys::keyboardMappingChanged() {
  // One change arrives as several events (the core mapping, XKB's map and new keyboard).
  if (mappingChangeQueued_)
    return;
  mappingChangeQueued_ = true;
  QMetaObject::invokeMethod(
      &queue_, [this] { refreshForMapping(); }, Qt::QueuedConnection);
}

}  // namespace x11
