#include "tracking/switch_mode_setting.h"

#include <iostream>

#include "platform/desktop.h"

const std::string kSwitchWindowsKey = "switchWindows";

bool loadSwitchWindows() {
  return platform::desktop().storedInteger(kSwitchWindowsKey) == 1;
}

bool saveSwitchWindows(bool windows) {
  const platform::ChangeResult saved =
      platform::desktop().storeInteger(kSwitchWindowsKey, windows ? 1 : 0);
  if (!saved.ok)
    std::cerr << "Pendulumware: switching between " << (windows ? "windows" : "applications")
              << " could not be saved (" << saved.error << "); it is lost when the program ends."
              << std::endl;
  return saved.ok;
}
