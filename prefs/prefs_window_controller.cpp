#include "prefs/prefs_window_controller.h"

#include "platform/application.h"
#include "platform/font.h"
#include "platform/text_field.h"
#include "prefs/login_item_manager.h"
#include "shortcut/hotkey_manager.h"
#include "shortcut/shortcut_settings.h"

std::shared_ptr<PrefsWindowController>& PrefsWindowController::instance =
    *new std::shared_ptr<PrefsWindowController>();

namespace {
constexpr char kTitle[] = "Pendulumware Preferences";
constexpr char kCaption[] = "Toggle Shortcut:";
constexpr char kExplanation[] =
    "Click the field and press your shortcut. Must include Cmd, Ctrl, or Opt. Press Esc to "
    "cancel.";
constexpr char kLoginTitle[] = "Start Pendulumware at login";
constexpr char kDone[] = "Done";

std::shared_ptr<NSWindow> makeWindow() {
  auto window = std::make_shared<NSWindow>(NSMakeRect(0, 0, 400, 180),
                                           NSWindowStyleMaskTitled | NSWindowStyleMaskClosable,
                                           NSBackingStoreBuffered, false);
  window->setTitle(kTitle);
  window->center();
  return window;
}

// Stores the recorded shortcut and makes it the hot key at once.
void shortcutRecorded(uint32_t keyCode, uint32_t modifiers) {
  saveShortcut(keyCode, modifiers);
  HotkeyManager::shared().register_(keyCode, modifiers);
}
}  // namespace

PrefsWindowController::PrefsWindowController(Token) : NSWindowController(makeWindow()) {}

std::shared_ptr<PrefsWindowController> PrefsWindowController::init() {
  auto controller = std::make_shared<PrefsWindowController>(Token{});
  controller->window()->setDelegate(controller);
  controller->buildUI();
  return controller;
}

std::shared_ptr<PrefsWindowController> PrefsWindowController::initWithCoder(NSCoder&) {
  return nullptr;
}

void PrefsWindowController::buildUI() {
  if (!window() || !window()->contentView())
    return;
  NSView& content = *window()->contentView();
  const std::weak_ptr<SelectorTarget> self =
      std::static_pointer_cast<PrefsWindowController>(shared_from_this());

  auto caption = NSTextField::labelWithString(kCaption);
  caption->setFrame(NSMakeRect(24, 124, 130, 22));
  content.addSubview(caption);

  auto field = std::make_shared<ShortcutField>(NSMakeRect(160, 120, 200, 30));
  field->shortcutChanged = shortcutRecorded;
  content.addSubview(field);
  shortcutField = field;

  auto explanation = NSTextField::labelWithString(kExplanation);
  explanation->setFrame(NSMakeRect(24, 80, 360, 36));
  explanation->setFont(NSFont::systemFontOfSize(11));
  explanation->setTextColor(NSColor::secondaryLabelColor());
  explanation->setLineBreakMode(NSLineBreakByWordWrapping);
  explanation->setMaximumNumberOfLines(2);
  content.addSubview(explanation);

  auto checkbox = NSButton::checkboxWithTitle(kLoginTitle, self, "toggleLogin:");
  checkbox->setFrame(NSMakeRect(24, 48, 300, 22));
  checkbox->setState(LoginItemManager::isEnabled() ? NSControlStateValueOn
                                                   : NSControlStateValueOff);
  content.addSubview(checkbox);
  loginCheckbox = checkbox;

  auto done = std::make_shared<NSButton>(NSMakeRect(300, 12, 80, 28));
  done->setBezelStyle(NSBezelStyleRounded);
  done->setTitle(kDone);
  done->setKeyEquivalent("\r");
  done->setTarget(self);
  done->setAction("closeWindow");
  content.addSubview(done);
}

void PrefsWindowController::toggleLogin(const id& sender) {
  auto button = std::dynamic_pointer_cast<NSButton>(sender);
  if (!button)
    return;
  const bool on = button->state() == NSControlStateValueOn;
  if (!LoginItemManager::apply(on)) {
    // A refused change must not leave the box showing what the desktop does not have.
    button->setState(LoginItemManager::isEnabled() ? NSControlStateValueOn
                                                   : NSControlStateValueOff);
  }
}

void PrefsWindowController::closeWindow() {
  if (window())
    window()->close();
}

void PrefsWindowController::windowWillClose(const NSNotification&) {
  if (shortcutField)
    shortcutField->stopRecording();
  // The window's close() keeps this controller alive until the callback has returned.
  instance.reset();
}

bool PrefsWindowController::performSelector(const SEL& selector, const id& argument) {
  if (selector == "toggleLogin:") {
    toggleLogin(argument);
  } else if (selector == "closeWindow") {
    closeWindow();
  } else if (selector == "windowWillClose:") {
    if (auto note = std::dynamic_pointer_cast<NSNotification>(argument))
      windowWillClose(*note);
  } else {
    return false;
  }
  return true;
}

void PrefsWindowController::show() {
  if (!instance)
    instance = init();
  if (instance)
    instance->showWindow(nullptr);
  if (instance && instance->window())
    instance->window()->makeKeyAndOrderFront(nullptr);
  NSApp().activateIgnoringOtherApps(true);
}
