#include "prefs/shortcut_field.h"

#include "platform/virtual_key_codes.h"
#include "platform/window.h"
#include "shortcut/hotkey_manager.h"
#include "shortcut/prefs_display_text.h"
#include "shortcut/shortcut_settings.h"

namespace {
constexpr uint32_t kCommandControlOption = 0x100 | 0x800 | 0x1000;
constexpr char kPrompt[] = "Press shortcut...";
constexpr char kNeedModifier[] = "Need Cmd, Ctrl, or Opt";
// Shown after a shortcut the desktop refused to register, so the user knows the key is dead.
constexpr char kUnavailable[] = " (unavailable)";
}  // namespace

ShortcutField::ShortcutField(NSRect frame) : NSView(frame) {
  setup();
  updateLabel();
}

std::shared_ptr<ShortcutField> ShortcutField::initWithCoder(NSCoder&) {
  return nullptr;
}

void ShortcutField::setup() {
  setWantsLayer(true);

  background_ = std::make_shared<NSBox>(bounds());
  background_->setAutoresizingMask(NSViewWidthSizable | NSViewHeightSizable);
  background_->setBoxType(NSBoxCustom);
  background_->setBorderColor(NSColor::separatorColor());
  background_->setBorderWidth(1.0);
  background_->setCornerRadius(6.0);
  background_->setFillColor(NSColor::controlBackgroundColor());
  addSubview(background_);

  label_ = NSTextField::labelWithString("");
  const CGFloat width = CGRectGetWidth(frame());
  const CGFloat height = CGRectGetHeight(frame());
  label_->setFrame(NSMakeRect(8, 6, width - 16, height - 12));
  label_->setAutoresizingMask(NSViewWidthSizable | NSViewHeightSizable);
  label_->setAlignment(NSTextAlignmentCenter);
  label_->setFont(NSFont::systemFontOfSize(13.0));
  addSubview(label_);
}

void ShortcutField::showShortcut(uint32_t keyCode, uint32_t modifiers) {
  std::string text = Prefs::humanReadable(keyCode, modifiers);
  if (!HotkeyManager::shared().lastRegistrationAccepted())
    text += kUnavailable;
  label_->setStringValue(std::move(text));
}

void ShortcutField::updateLabel() {
  const Shortcut stored = loadShortcut();
  showShortcut(stored.keyCode, stored.modifiers);
  background_->setFillColor(NSColor::controlBackgroundColor());
  background_->setBorderColor(NSColor::separatorColor());
}

void ShortcutField::setRecordingState() {
  label_->setStringValue(kPrompt);
  background_->setFillColor(NSColor::selectedControlColor().colorWithAlphaComponent(0.15));
  background_->setBorderColor(NSColor::selectedControlColor());
}

void ShortcutField::mouseDown(const NSEvent&) {
  if (isRecording_) {
    stopRecording();
  } else {
    startRecording();
  }
}

void ShortcutField::startRecording() {
  isRecording_ = true;
  setRecordingState();
  if (NSWindow* w = window())
    w->makeFirstResponder(this);

  std::weak_ptr<NSObject> weakSelf = shared_from_this();
  auto alive = [weakSelf]() { return std::static_pointer_cast<ShortcutField>(weakSelf.lock()); };
  globalMonitor_ = NSEvent::addGlobalMonitorForEventsMatchingMask(NSEventMaskKeyDown,
                                                                  [alive](const NSEvent& event) {
                                                                    if (auto self = alive())
                                                                      self->handleKey(event);
                                                                  });
  localMonitor_ = NSEvent::addLocalMonitorForEventsMatchingMask(
      NSEventMaskKeyDown, [alive](const std::shared_ptr<NSEvent>& event) {
        if (auto self = alive())
          self->handleKey(*event);
        return std::shared_ptr<NSEvent>();
      });
}

void ShortcutField::stopRecording() {
  isRecording_ = false;
  if (globalMonitor_) {
    NSEvent::removeMonitor(globalMonitor_);
    globalMonitor_.reset();
  }
  if (localMonitor_) {
    NSEvent::removeMonitor(localMonitor_);
    localMonitor_.reset();
  }
  updateLabel();
}

void ShortcutField::handleKey(const NSEvent& event) {
  if (!isRecording_)
    return;
  if (event.keyCode() == vk::Escape) {
    stopRecording();
    return;
  }
  const uint32_t mask = modifierMask(event.modifierFlags());
  if ((mask & kCommandControlOption) == 0) {
    label_->setStringValue(kNeedModifier);
    return;
  }
  const uint32_t keyCode = event.keyCode();
  stopRecording();
  if (shortcutChanged)
    shortcutChanged(keyCode, mask);
  showShortcut(keyCode, mask);
}
