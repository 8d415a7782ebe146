#pragma once
// Helpers for the widget tests: the preferences window's model as the program makes it, a
// recorder of what the dialog reports, and ways to find and drive widgets.

#include <QString>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "platform/interface.h"

namespace ui_test {

// The preferences window's model with the program's frames and texts, on this desktop.
platform::PrefsWindowModel preferencesModel();

// Remembers every report, in order, by name: "recorder", "checkbox on", "checkbox off", "done",
// "close". `onReport` runs after each is noted.
class RecordingEvents : public platform::PrefsWindowEvents {
 public:
  void recorderClicked() override { note("recorder"); }
  void loginCheckboxClicked(bool checked) override {
    note(checked ? "checkbox on" : "checkbox off");
  }
  void switchWindowsCheckboxClicked(bool checked) override {
    note(checked ? "windows on" : "windows off");
  }
  void doneClicked() override { note("done"); }
  void windowWillClose() override { note("close"); }

  std::vector<std::string> reports;
  std::function<void(const std::string&)> onReport;

 private:
  void note(const std::string& report) {
    reports.push_back(report);
    if (onReport)
      onReport(report);
  }
};

// The child of `parent` of type T whose text is `text`, or null.
template <class T>
T* childWithText(QWidget& parent, const QString& text) {
  for (T* child : parent.findChildren<T*>()) {
    if (child->text() == text)
      return child;
  }
  return nullptr;
}

// Handles everything posted to the event loop, deferred deletions included.
void settle();

}  // namespace ui_test
