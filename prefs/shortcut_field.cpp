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

  background = std::make_shared<NSBox>(bounds());
  background->setAutoresizingMask(NSViewWidthSizable | NSViewHeightSizable);
  background->setBoxType(NSBoxCustom);
  background->setBorderColor(NSColor::separatorColor());
  background->setBorderWidth(1.0);
  background->setCornerRadius(6.0);
  background->setFillColor(NSColor::controlBackgroundColor());
  addSubview(background);

  label = NSTextField::labelWithString("");
  const CGFloat width = CGRectGetWidth(frame());
  const CGFloat height = CGRectGetHeight(frame());
  label->setFrame(NSMakeRect(8, 6, width - 16, height - 12));
  label->setAutoresizingMask(NSViewWidthSizable | NSViewHeightSizable);
  label->setAlignment(NSTextAlignmentCenter);
  label->setFont(NSFont::systemFontOfSize(13.0));
  addSubview(label);
}

void ShortcutField::showShortcut(uint32_t keyCode, uint32_t modifiers) {
  std::string text = Prefs::humanReadable(keyCode, modifiers);
  if (!HotkeyManager::shared().lastRegistrationAccepted())
    text += kUnavailable;
  label->setStringValue(std::move(text));
}

void ShortcutField::updateLabel() {
  const Shortcut stored = loadShortcut();
  showShortcut(stored.keyCode, stored.modifiers);
  background->setFillColor(NSColor::controlBackgroundColor());
  background->setBorderColor(NSColor::separatorColor());
}

void ShortcutField::setRecordingState() {
  label->setStringValue(kPrompt);
  background->setFillColor(NSColor::selectedControlColor().colorWithAlphaComponent(0.15));
  background->setBorderColor(NSColor::selectedControlColor());
}

void ShortcutField::mouseDown(const NSEvent&) {
  if (isRecording) {
    stopRecording();
  } else {
    startRecording();
  }
}

void ShortcutField::startRecording() {
  isRecording = true;
  setRecordingState();
  if (NSWindow* w = window())
    w->makeFirstResponder(this);

  std::weak_ptr<NSObject> weakSelf = shared_from_this();
  auto alive = [weakSelf]() { return std::static_pointer_cast<ShortcutField>(weakSelf.lock()); };
  globalMonitor = NSEvent::addGlobalMonitorForEventsMatchingMask(NSEventMaskKeyDown,
                                                                 [alive](const NSEvent& event) {
                                                                   if (auto self = alive())
                                                                     self->handleKey(event);
                                                                 });
  localMonitor = NSEvent::addLocalMonitorForEventsMatchingMask(
      NSEventMaskKeyDown, [alive](const std::shared_ptr<NSEvent>& event) {
        if (auto self = alive())
          self->handleKey(*event);
        return std::shared_ptr<NSEvent>();
      });
}

void ShortcutField::stopRecording() {
  isRecording = false;
  if (globalMonitor) {
    NSEvent::removeMonitor(globalMonitor);
    globalMonitor.reset();
  }
  if (localMonitor) {
    NSEvent::removeMonitor(localMonitor);
    localMonitor.reset();
  }
  updateLabel();
}

void ShortcutField::handleKey(const NSEvent& event) {
  if (!isRecording)
    return;
  if (event.keyCode() == vk::Escape) {
    stopRecording();
    return;
  }
  const uint32_t mask = modifierMask(event.modifierFlags());
  if ((mask & kCommandControlOption) == 0) {
    label->setStringValue(kNeedModifier);
    return;
  }
  const uint32_t keyCode = event.keyCode();
  stopRecording();
  if (shortcutChanged)
    shortcutChanged(keyCode, mask);
  showShortcut(keyCode, mask);
}
