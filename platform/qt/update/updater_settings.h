#pragma once
// Everything the update component takes from outside: the running version, the helper program
// that runs each check, and the limits of a check. Tests replace the helper, the limits, the
// windows and the browser.

#include <chrono>
#include <functional>
#include <memory>

#include <QString>
#include <QStringList>
#include <QUrl>

#include "platform/qt/update/update_ui.h"

struct UpdaterSettings {
  QString currentVersion;  // the running program's version, such as "1.1"
  // The helper program (check_helper/), started with `checkArguments` and then the running
  // version; it writes the check's report on its standard output. Empty: none was found.
  QString checkProgram;
  QStringList checkArguments;  // none for the real helper
  // A helper that has not ended by then is stopped; its own limit for the whole fetch is 15 s.
  std::chrono::milliseconds checkDeadline{std::chrono::seconds(20)};
  // A check that ends sooner than this shows no progress window.
  std::chrono::milliseconds progressDelay{std::chrono::milliseconds(400)};
  std::shared_ptr<UpdateUi> ui;                    // null: the desktop's dialogs
  std::function<bool(const QUrl&)> openInBrowser;  // null: the desktop's URL handler
};

// The settings this build was configured with, and the helper installed or built beside the
// running program.
UpdaterSettings buildUpdaterSettings();
