#pragma once
// The program's interface as data: the tray menu, alerts and the preferences window. The logic
// owns these models and their texts; each desktop draws them with its own toolkit's widgets and
// reports the user's actions back through typed callbacks.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// ---- Alerts -----------------------------------------------------------------------------------

// An alert: a headline, a body, and buttons in order, the first being the default. With no button
// the alert has one that closes it.
struct AlertContent {
  std::string headline;
  std::string body;  // may hold line feeds
  std::vector<std::string> buttons;
};
// The answer of the first button; the second is 1, and so on.
constexpr size_t kFirstButton = 0;

// ---- The tray menu ----------------------------------------------------------------------------

struct MenuRow {
  enum class Kind { Action, Separator };
  Kind kind = Kind::Action;
  std::string title;
  bool enabled = true;
  // The key that chooses the row while the menu is open, held with the desktop's menu modifier
  // (Ctrl on a PC keyboard): "q" for Ctrl+Q. Empty for none. A desktop that cannot make it work
  // shows no hint for it.
  std::string menuKey;
  // What choosing the row does; empty for a row that does nothing.
  std::function<void()> action;

  static MenuRow separator() { return MenuRow{Kind::Separator, {}, false, {}, {}}; }
};

// The program's icon in the tray and the menu it opens, top to bottom.
struct TrayMenu {
  // The picture the icon shows, by the program's own name for it, and the name screen readers
  // read for the icon. A desktop without that picture shows the program's icon or none.
  std::string iconName;
  std::string accessibleName;
  std::vector<MenuRow> rows;
};

// The icon in the tray while the object lives. Destroying it removes the icon.
class TrayIcon {
 public:
  virtual ~TrayIcon() = default;
};

// ---- The preferences window -------------------------------------------------------------------

// A rectangle of the window's content area in points: origin at the bottom-left corner, y growing
// upwards. A desktop whose toolkit counts from the top flips it.
struct Frame {
  double x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const Frame&, const Frame&) = default;
};

struct LabelModel {
  std::string text;
  Frame frame;
  std::optional<double> fontSize;  // the desktop's label font when absent
  bool secondary = false;          // drawn in the desktop's dimmer text colour
  bool wraps = false;              // word-wrapped rather than on one line
  int maximumLines = 1;            // 0 for no limit
  // The user can select the text and copy it (a line to put in a configuration file); else the
  // text takes no clicks.
  bool selectable = false;
};

// The shortcut recorder as it is drawn: a framed field with a text, highlighted while it records.
struct RecorderModel {
  Frame frame;
  std::string text;
  bool recording = false;
};

struct CheckboxModel {
  std::string title;
  Frame frame;
  bool checked = false;
};

struct ButtonModel {
  std::string title;
  Frame frame;
  bool isDefault = false;  // Return presses it while the window has the keyboard
};

// Everything the preferences window shows.
struct PrefsWindowModel {
  std::string title;
  double contentWidth = 0, contentHeight = 0;
  LabelModel caption;
  RecorderModel recorder;
  LabelModel explanation;
  CheckboxModel loginCheckbox;
  CheckboxModel switchWindowsCheckbox;
  ButtonModel done;
};

// What the user does in the preferences window, reported to the program. Each call comes from the
// event loop, one at a time.
class PrefsWindowEvents {
 public:
  // A click in the recorder field.
  virtual void recorderClicked() = 0;
  // A click on a checkbox; `checked` is its state after the click.
  virtual void loginCheckboxClicked(bool checked) = 0;
  virtual void switchWindowsCheckboxClicked(bool checked) = 0;
  // "Done" was pressed, by a click or by Return.
  virtual void doneClicked() = 0;
  // The window is about to go, whichever way: close() from the program, the window's close
  // button, or the window destroyed from outside. It is the last call the view makes; the program
  // may destroy the view from within it.
  virtual void windowWillClose() = 0;

 protected:
  ~PrefsWindowEvents() = default;
};

// The preferences window on screen. Destroying the view takes the window away without a
// windowWillClose().
class PrefsWindowView {
 public:
  virtual ~PrefsWindowView() = default;
  // Shows the window in front of the others and gives it the keyboard.
  virtual void bringToFront() = 0;
  // Closes the window: windowWillClose() first, then the window leaves the screen.
  virtual void close() = 0;
  // The recorder's text or look changed.
  virtual void showRecorder(const RecorderModel& recorder) = 0;
  // A checkbox shows this state.
  virtual void showLoginCheckbox(bool checked) = 0;
  virtual void showSwitchWindowsCheckbox(bool checked) = 0;
};

// ---- Updates ----------------------------------------------------------------------------------

// The update component behind "Check for Updates...".
class UpdateComponent {
 public:
  virtual ~UpdateComponent() = default;
  // A check the user asked for: the component runs it and all dialogue with the user itself,
  // without blocking the event loop. A second request while one runs brings that one forward.
  virtual void checkForUpdates() = 0;
};

}  // namespace platform
