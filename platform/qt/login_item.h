#pragma once
// Starting at login as the port speaks of it, on the autostart entry (autostart_entry.h): what
// Desktop::startsAtLogin and Desktop::setStartsAtLogin answer on every desktop that follows the
// XDG autostart rules.

#include "platform/services.h"

namespace qtkit {

bool startsAtLogin();
platform::ChangeResult setStartsAtLogin(bool startAtLogin);

}  // namespace qtkit
