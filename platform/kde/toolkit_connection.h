#pragma once
// The toolkit's own compositor connection, Qt's Wayland platform's, beside the program's own
// (WaylandConnection): it carries the program's windows, their surfaces and their keys. Qt reads
// it on a thread of its own and dispatches it on the main thread.

#include <chrono>
#include <functional>

class QWindow;
struct wl_display;
struct wl_surface;

namespace kde::toolkit {

// The connection; null unless Qt runs on its Wayland platform.
wl_display* display();
// The window's surface; null while it has none (not shown).
wl_surface* surfaceOf(QWindow* window);

// Makes requests on a queue of the program's own and waits (at most `timeout`) until the
// compositor has answered them, dispatching that queue alone: `requests` gets a display that puts
// what is made from it on that queue, which is gone on return (move what must stay to Qt's queue
// with wl_proxy_set_queue(proxy, nullptr)). Reads the connection beside Qt's own reader, as
// libwayland lets readers take turns. False when the connection fails or time runs out.
bool answered(const std::function<void(wl_display* onQueue)>& requests,
              std::chrono::milliseconds timeout);

// Waits until the compositor has answered everything Qt and the program sent on the connection,
// then has Qt handle what came meanwhile at once: its events dispatched and the window system
// events they made (key presses, closes) delivered. From the main thread, outside Qt's own event
// handling. False as answered() is.
bool roundtrip(std::chrono::milliseconds timeout);

}  // namespace kde::toolkit
