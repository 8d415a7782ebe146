#pragma once
// Everything the update component takes from outside: the build's feed address and version, and
// the limits of a check. Tests replace the address, the limits, the windows and the browser.

#include <chrono>
#include <functional>
#include <memory>

#include <QString>
#include <QUrl>

#include "platform/x11/update/update_ui.h"

struct UpdaterSettings {
  QUrl feedAddress;        // empty: this build has no update source
  QString currentVersion;  // the running program's version, such as "1.1"
  std::chrono::milliseconds timeout{std::chrono::seconds(15)};
  qint64 maxFeedBytes = 64 * 1024;
  std::shared_ptr<UpdateUi> ui;                    // null: the desktop's dialogs
  std::function<bool(const QUrl&)> openInBrowser;  // null: the desktop's URL handler
};

// The settings this build was configured with.
UpdaterSettings buildUpdaterSettings();
