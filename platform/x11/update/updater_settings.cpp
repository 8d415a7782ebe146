/*
 * Fills in the feed address and version from build constants; the limits, windows and browser keep
 * their defaults.
 */
#include "platform/x11/update/updater_settings.h"

#include "platform/x11/update/update_build_config.h"

UpdaterSettings buildUpdaterSettings() {
  UpdaterSettings settings;
  settings.feedAddress = QUrl(QString::fromUtf8(kUpdateFeedAddress), QUrl::StrictMode);
  settings.currentVersion = QString::fromLatin1(kPendulumVersion);
  return settings;
}
