#pragma once
// A popup of the program's (the tray icon's menu) opened while the shortcut's press held the
// keyboard could not take it: X gives a grab to one client at a time, and the press's grab is on
// the hot keys' own connection. Such a menu shows but hears no key and no click outside it. Once
// the shortcut's key comes up, the popup shown takes the keyboard and the pointer as it would
// have on opening; X ends those grabs by itself when the popup closes.

namespace x11 {

void grabForShownPopup();

}  // namespace x11
