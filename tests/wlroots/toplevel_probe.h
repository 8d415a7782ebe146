#pragma once
// The compositor's own account of its toplevels, on a connection of the test's own: what the
// window system under test did is checked against what the compositor then tells another
// client. Waits on the connection's socket, not on Qt's event loop.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/wlroots/foreign_toplevels.h"
#include "platform/wlroots/toplevel_list.h"

namespace wlroots_test {

class ToplevelProbe {
 public:
  explicit ToplevelProbe(const std::string& display);
  bool connected() const { return toplevels_ && toplevels_->connected(); }
  const std::string& failure() const { return failure_; }

  // The title of the toplevel the compositor says is activated; nothing when none is.
  std::optional<std::string> activatedTitle() const;
  // The titles of every toplevel, after reading what the compositor has sent by now.
  std::vector<std::string> titles();
  // Waits for the compositor's events until the toplevel with this title is activated.
  bool waitUntilActivated(const std::string& title);
  // Waits for the compositor's events until no toplevel has this title, counting those the
  // compositor has told of before the call.
  bool waitUntilGone(const std::string& title);
  // Asks the compositor to activate the toplevel with this title, as a pager would; false when
  // there is none.
  bool activate(const std::string& title);
  // For a test that reads on an event loop: the connection's socket, and reading what it has.
  int fd() const { return toplevels_->fd(); }
  void readEvents() { toplevels_->readEvents(); }

 private:
  bool waitFor(const std::function<bool()>& done);

  wlroots::ToplevelList list_;
  std::string failure_;
  std::unique_ptr<wlroots::ForeignToplevels> toplevels_;
};

}  // namespace wlroots_test
