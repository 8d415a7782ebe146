#pragma once
// The login item as the port speaks of it, on the autostart entry (autostart_entry.h): what
// Desktop::loginItemStatus and Desktop::setLoginItemEnabled answer on every desktop that follows
// the XDG autostart rules.

#include "platform/services.h"

namespace qtkit {

platform::LoginItemStatus loginItemStatus();
platform::ChangeResult setLoginItemEnabled(bool startAtLogin);

}  // namespace qtkit
