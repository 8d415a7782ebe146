#pragma once
// The single preferences window: the shortcut recorder, its explanation, the login checkbox,
// the checkbox for switching between windows, and "Done". The controller owns the window's contents
// as a model; the desktop draws it and reports the user's actions back.

#include <memory>

#include "platform/interface.h"
#include "prefs/shortcut_field.h"

class PrefsWindowController final : private platform::PrefsWindowEvents {
 public:
  // Opens the preferences window, or brings the open one to the front, and activates the program.
  static void show();

  // The window is about to go, whichever way: ends a recording and lets the controller go, and
  // with it the window.
  void windowWillClose() override;

  ~PrefsWindowController();

 private:
  PrefsWindowController();

  void buildUI();
  void toggleLogin(bool checked);
  void toggleSwitchWindows(bool checked);
  void closeWindow();

  void recorderClicked() override;
  void loginCheckboxClicked(bool checked) override;
  void switchWindowsCheckboxClicked(bool checked) override;
  void doneClicked() override;

  platform::PrefsWindowModel model;
  std::unique_ptr<ShortcutField> shortcutField;
  // Declared last, so it goes first: nothing draws the contents once they are gone.
  std::unique_ptr<platform::PrefsWindowView> window;

  // The open window's controller. A slot that is never destroyed, so a window still open when
  // the program quits is not torn down after the desktop is gone.
  static std::unique_ptr<PrefsWindowController>& instance;
};
