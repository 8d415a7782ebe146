#pragma once
// The single preferences window: the shortcut recorder, its explanation, the login checkbox
// and "Done".

#include <memory>

#include "platform/button.h"
#include "platform/window.h"
#include "platform/workspace.h"
#include "prefs/shortcut_field.h"

class PrefsWindowController : public NSWindowController, public NSWindowDelegate {
 public:
  // Opens the preferences window, or brings the open one to the front, and activates the program.
  static void show();

  // A controller with its window and contents. The only way to make one.
  static std::shared_ptr<PrefsWindowController> init();
  // Building the controller from an archived interface is not supported: no controller.
  static std::shared_ptr<PrefsWindowController> initWithCoder(NSCoder& coder);

  // The window is about to close, whichever way: ends a recording and lets the controller go.
  void windowWillClose(const NSNotification& notification);

  bool performSelector(const SEL& selector, const id& argument) override;

 private:
  struct Token {};

 public:
  explicit PrefsWindowController(Token);

 private:
  void buildUI();
  void toggleLogin(const id& sender);
  void closeWindow();

  std::shared_ptr<ShortcutField> shortcutField;
  std::shared_ptr<NSButton> loginCheckbox;

  // The open window's controller. A slot that is never destroyed, so a window still open when
  // the program quits is not torn down after the toolkit is gone.
  static std::shared_ptr<PrefsWindowController>& instance;
};
