#pragma once
// The process's one application object, made the same way by every desktop that draws with Qt
// Widgets.

namespace qtkit {

// Makes the QApplication, named after the program, unless one exists. The program lives in the
// tray: closing its last window does not end it. It lives for the whole process. Which window
// system it speaks is QT_QPA_PLATFORM's, set by the desktop before this is called.
void ensureApplication();

}  // namespace qtkit
