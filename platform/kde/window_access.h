#pragma once
// What the program tells the user when KWin does not let it see and activate other applications'
// windows. KWin grants its window-management protocol only to a program whose installed desktop
// entry names the protocol and the program's own path; there is no setting to turn it on, so the
// alert says which entry is missing and how to provide it.

#include <string>

#include "platform/interface.h"
#include "platform/services.h"

namespace kde {

// The entry line that grants the window list, as KWin reads it: a comma list without spaces.
inline constexpr char kWindowAccessGrant[] =
    "X-KDE-Wayland-Interfaces=org_kde_plasma_window_management";

// The explanation for the program at `program`, the absolute path it runs from as KWin sees it
// (control::runningProgramFile()).
platform::WindowAccessHelp windowAccessExplanation(const std::string& program);
// The alert for a switch asked for without the access: what is missing and the same two lines.
platform::AlertContent missingAccessAlert(const std::string& program);

}  // namespace kde
