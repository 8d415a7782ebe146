/*
 * Sets only the running version and the helper program's path; the deadlines, windows and browser
 * keep their defaults.
 */
#include "platform/qt/update/updater_settings.h"

#include "platform/qt/update/check_helper_location.h"
#include "platform/qt/update/update_build_config.h"

UpdaterSettings buildUpdaterSettings() {
  UpdaterSettings settings;
  settings.currentVersion = QString::fromLatin1(kPendulumVersion);
  settings.checkProgram = checkHelperFor(runningProgramFolder());
  return settings;
}
