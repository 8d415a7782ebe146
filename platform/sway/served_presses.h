#pragma once
// The presses sway carries out by itself. The program's binding focuses the window the next
// switch goes to (`[con_id=N] focus`) and names its generation; the program points it elsewhere
// after each activation. A press that comes before sway has the new binding runs the old one: it
// focuses a window the program no longer means. This bookkeeping tells such a press from one
// that did what the program means, from sway's stream of events alone.
//
// sway runs a press's binding whole before anything else: the focus it causes is the event just
// before the press's binding event, and a binding's generation can no longer run once the tick the
// program sends after the next generation's binding has reached the stream. A focus of a window
// that an older generation, still able to run, points at, and the current one does not, is held
// back until the next event says whether it was such a press.
//
// No I/O: the window system feeds it the stream's events in order and acts on its answers.

#include <cstdint>
#include <map>
#include <optional>

#include "platform/windows.h"

namespace sway {

class ServedPresses {
 public:
  // A binding pointing at `window` (kNoWindow: a press goes through the program) is in place;
  // the generation it carries.
  uint64_t bound(platform::WindowNumber window);
  // The tick sent after generation `generation` was bound has arrived: older ones cannot run.
  void inForce(uint64_t generation);

  // The program asks sway to focus `window` itself (its own switch), and the tick it sends after
  // the request carries the number given; settled() once that tick has arrived. A press that
  // finds the window its binding focuses focused by such a request just before, or focuses it just
  // before the request finds it focused, makes one switch of the two: the stream cannot tell
  // which came first, and either way the press is the program's to carry out.
  uint64_t askedFocus(platform::WindowNumber window);
  void settled(uint64_t asked);

  // Before an event other than a press of the program's binding: the window of a focus held
  // back, which is an activation to report now (its press would have come first).
  std::optional<platform::WindowNumber> interrupted();

  // A focus of `window`, to be reported as an activation, or to be held back (false) as
  // perhaps the work of a press that ran an older binding.
  bool reportFocus(platform::WindowNumber window);

  enum class Press {
    Done,            // the press focused the window the program meant: nothing more to do
    Forward,         // the press switched nothing: the program switches as for a press of its own
    UndoAndForward,  // the press focused a window the program no longer meant: give the focus
                     // back to the window that had it, then switch as for a press of its own
  };
  struct PressOutcome {
    std::optional<platform::WindowNumber> report;  // a held focus that was no press: report it
    Press press = Press::Forward;
  };
  // A press of the program's binding that focused `window` (kNoWindow for one that focused
  // nothing itself).
  PressOutcome pressed(platform::WindowNumber window);

 private:
  uint64_t generation_ = 0;
  uint64_t oldestInForce_ = 0;
  std::map<uint64_t, platform::WindowNumber> targets_;  // from oldestInForce_ to generation_
  std::optional<platform::WindowNumber> held_;
  // The window of the focus reported just before, with no event since, and whether the program
  // had asked for it.
  std::optional<platform::WindowNumber> justFocused_;
  bool justFocusedAsked_ = false;
  uint64_t asks_ = 0;
  std::map<uint64_t, platform::WindowNumber> asked_;  // not yet settled
};

}  // namespace sway
