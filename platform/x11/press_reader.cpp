#include "platform/x11/press_reader.h"

#include <sys/socket.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <algorithm>
#include <cstdio>
#include <random>

#include "platform/x11/xcb_reply.h"

namespace x11 {

namespace {

// What a client message to the marker window asks the thread.
constexpr uint32_t kBarrier = 1;

}  // namespace

PressReader::PressReader(const XConnection& qt, std::function<void(const ReadPress&)> pressRead)
    : qt_(qt), pressRead_(std::move(pressRead)) {}

PressReader::~PressReader() {
  close();
}

bool PressReader::open() {
  if (c_)
    return true;
  if (!qt_.usable() || !connect())
    return false;
  epochSeen_ = 0;
  epochEnded_ = true;
  holds_.clear();
  thread_ = std::thread([this] { run(); });
  if (opened_)
    opened_();
  return true;
}

// The display Qt is on, as $DISPLAY names it; the marker window, unmapped, hears of its own
// property changes, and the root window of its changes.
bool PressReader::connect() {
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  const Atoms& atoms = qt_.atoms();
  if (xcb_connection_has_error(c) || atoms.netActiveWindow == XCB_ATOM_NONE ||
      atoms.pendulumwareSwitchEpoch == XCB_ATOM_NONE) {
    xcb_disconnect(c);
    // Once: a registration lost with the connection tries again on a timer.
    if (!toldCannotConnect_)
      std::fputs("Pendulumware: cannot open a connection to the X server for the shortcut.\n",
                 stderr);
    toldCannotConnect_ = true;
    return false;
  }
  c_ = c;
  connection_ = XConnection::opened(c, qt_);
  marker_ = writes_.makeHiddenWindow(XCB_EVENT_MASK_PROPERTY_CHANGE);
  if (marker_ == XCB_WINDOW_NONE || !writes_.addRootEventMask(XCB_EVENT_MASK_PROPERTY_CHANGE)) {
    xcb_disconnect(c);
    c_ = nullptr;
    connection_ = XConnection();
    marker_ = XCB_WINDOW_NONE;
    return false;
  }
  root_ = connection_.root();
  std::random_device random;
  for (uint32_t& word : token_)
    word = random();
  epochAtom_ = atoms.pendulumwareSwitchEpoch;
  activeAtom_ = atoms.netActiveWindow;
  stackingAtom_ = atoms.netClientListStacking;
  workspaceAtom_ = atoms.netCurrentDesktop;
  return true;
}

void PressReader::close() {
  if (!c_)
    return;
  barriers_.clear();
  if (thread_.joinable()) {
    // The thread's read ends with the connection's socket, whatever became of its windows.
    ::shutdown(xcb_get_file_descriptor(c_), SHUT_RDWR);
    thread_.join();
  }
  xcb_disconnect(c_);
  c_ = nullptr;
  connection_ = XConnection();
  marker_ = XCB_WINDOW_NONE;
  QCoreApplication::removePostedEvents(&mailbox_);
}

void PressReader::setGrabs(std::vector<GrabbedKey> grabs) {
  const std::lock_guard<std::mutex> lock(mutex_);
  grabs_ = std::move(grabs);
}

void PressReader::prepare(uint32_t epoch, xcb_window_t window) {
  const std::lock_guard<std::mutex> lock(mutex_);
  preparedEpoch_ = epoch;
  preparedWindow_ = window;
}

void PressReader::afterPressesSoFar(std::function<void()> then) {
  if (!c_ || xcb_connection_has_error(c_)) {
    QMetaObject::invokeMethod(&mailbox_, std::move(then), Qt::QueuedConnection);
    return;
  }
  barriers_.push_back(std::move(then));
  sendToMarker(kBarrier);
}

// The message comes back to the thread, behind every event the server sent it before. Any client
// may send the marker window a message that reaches the thread the same way: only one that holds
// this connection's token, which no other client sees, counts.
void PressReader::sendToMarker(uint32_t what) {
  const uint32_t data[5] = {what, token_[0], token_[1], token_[2], token_[3]};
  writes_.sendToOwnWindow(marker_, epochAtom_, data);
}

void PressReader::barrierPassed() {
  if (barriers_.empty())
    return;
  std::function<void()> then = std::move(barriers_.front());
  barriers_.erase(barriers_.begin());
  then();
}

void PressReader::connectionLost() {
  if (!c_)
    return;
  // A server that is gone ends the program, and Qt says so; only a server that closed this one
  // connection is told of here.
  if (qt_.usable()) {
    XcbReply<xcb_get_input_focus_reply_t> alive(
        xcb_get_input_focus_reply(qt_.get(), xcb_get_input_focus(qt_.get()), nullptr));
    if (alive)
      std::fputs("Pendulumware: the shortcut's connection to the X server was closed.\n", stderr);
  }
  thread_.join();
  xcb_disconnect(c_);
  c_ = nullptr;
  connection_ = XConnection();
  marker_ = XCB_WINDOW_NONE;
  prepare(0, XCB_WINDOW_NONE);
  // What waits for the thread waits no more: it has handed on all it ever will.
  for (std::function<void()>& then : std::exchange(barriers_, {}))
    then();
  if (lost_)
    lost_();
}

void PressReader::run() {
  while (xcb_generic_event_t* raw = xcb_wait_for_event(c_)) {
    const XcbReply<xcb_generic_event_t> event(raw);
    // A message to a marker window another client destroyed never comes back: the barrier it
    // was passes at once, so that nothing waits for it.
    if (event->response_type == 0 &&
        reinterpret_cast<const xcb_generic_error_t&>(*event).major_code == XCB_SEND_EVENT) {
      QMetaObject::invokeMethod(
          &mailbox_, [this] { barrierPassed(); }, Qt::QueuedConnection);
      continue;
    }
    if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE) {
      handleEvent(*event);
      continue;
    }
    const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(*event);
    if (message.window != marker_ || message.type != epochAtom_ || message.format != 32 ||
        !std::equal(std::begin(token_), std::end(token_), message.data.data32 + 1))
      continue;
    if (message.data.data32[0] == kBarrier)
      QMetaObject::invokeMethod(
          &mailbox_, [this] { barrierPassed(); }, Qt::QueuedConnection);
  }
  // The server closed the connection, or close() shut it.
  QMetaObject::invokeMethod(
      &mailbox_, [this] { connectionLost(); }, Qt::QueuedConnection);
}

void PressReader::handleEvent(const xcb_generic_event_t& event) {
  switch (event.response_type & 0x7F) {
    case XCB_KEY_PRESS:
      handleKeyEvent(reinterpret_cast<const xcb_key_press_event_t&>(event), true);
      break;
    case XCB_KEY_RELEASE:
      handleKeyEvent(reinterpret_cast<const xcb_key_press_event_t&>(event), false);
      break;
    case XCB_PROPERTY_NOTIFY:
      onPropertyChange(reinterpret_cast<const xcb_property_notify_event_t&>(event));
      break;
    default:
      break;
  }
}

// A marker begins the next epoch; a change of what a prepared switch stands on ends it.
void PressReader::onPropertyChange(const xcb_property_notify_event_t& event) {
  if (event.window == marker_ && event.atom == epochAtom_) {
    ++epochSeen_;
    epochEnded_ = false;
    return;
  }
  if (event.window == root_ &&
      (event.atom == activeAtom_ || event.atom == stackingAtom_ || event.atom == workspaceAtom_))
    epochEnded_ = true;
}

bool PressReader::switchAhead(xcb_timestamp_t time) {
  if (epochEnded_)
    return false;
  xcb_window_t window = XCB_WINDOW_NONE;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (preparedEpoch_ == 0 || preparedEpoch_ != epochSeen_)
      return false;
    window = preparedWindow_;
  }
  return window != XCB_WINDOW_NONE && writes_.requestActivation(window, time);
}

bool PressReader::handleKeyEvent(const xcb_key_press_event_t& event, bool pressed) {
  std::vector<GrabbedKey> grabs;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    grabs = grabs_;
  }
  bool ours = false;
  for (const GrabbedKey& grab : grabs) {
    if (grab.keycode != event.detail)
      continue;
    Hold& hold = holds_[grab.id];
    // A release may come after the modifiers were let go: it ends the hold of its key.
    if (!pressed) {
      if (hold.held) {
        hold.held = false;
        hold.releasedAt = event.time;
        QMetaObject::invokeMethod(
            &mailbox_,
            [this] {
              if (released_)
                released_();
            },
            Qt::QueuedConnection);
      }
      ours = ours || hold.releasedAt == event.time;
      continue;
    }
    const uint16_t modifiers = event.state & 0xFF & static_cast<uint16_t>(~grab.lockMasks);
    if (modifiers != grab.modifiers)
      continue;
    // Auto-repeat: either presses without releases in between, or a release and a press with
    // the same time stamp.
    const bool repeat =
        hold.held || (hold.releasedAt != XCB_CURRENT_TIME && hold.releasedAt == event.time);
    hold.held = true;
    if (!repeat) {
      const ReadPress press{grab.id, event, switchAhead(event.time)};
      QMetaObject::invokeMethod(
          &mailbox_, [this, press] { pressRead_(press); }, Qt::QueuedConnection);
    }
    return true;
  }
  return ours;
}

}  // namespace x11
