#pragma once
// A desktop's say over Toggle on the control channel. Where nothing can switch windows for a
// while (on GNOME, while the program's Shell extension is off), `pendulumware --toggle` should
// say why and end with status 1, not end with 0 as though it had switched.
//
//   control::refuseToggleWhen([this]() -> std::optional<std::string> {
//     if (extensionAnswers())
//       return std::nullopt;
//     return "Pendulumware cannot switch windows while its GNOME Shell extension is off.";
//   });

#include <functional>
#include <optional>
#include <string>

namespace control {

// Why the desktop cannot switch windows at the moment, as one sentence for the user; nothing
// when it can.
using ToggleRefusal = std::function<std::optional<std::string>()>;

// From now on the control service asks `refusal` for each Toggle call, before it answers it. A
// reason is the call's answer, as the error kCannotSwitchError (control_names.h) with the reason
// as its message, and the toggle callback is not run; `pendulumware --toggle` prints the reason
// on one line (control characters escaped, cut after 1000 characters) and ends with status 1.
// Nothing lets the call through as before. An empty function takes the refusal away. Call it from
// the event loop, before or after the service starts; `refusal` is called from the event loop too,
// so it must answer at once, from what the desktop already knows.
void refuseToggleWhen(ToggleRefusal refusal);

}  // namespace control
