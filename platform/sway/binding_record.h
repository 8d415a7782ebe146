#pragma once
// The bindings a copy of the program has made in a sway session, in a file of the copy's own
// while it runs. sway keeps a binding made at run time until it is unbound or sway reloads its
// configuration, and it lists no such binding to anyone: a copy that was killed leaves its
// bindings behind, and their keys reach no application. The next copy finds them here.
//
// Each copy writes `sway-bindings.<pid>` in the folder it is given (the session's runtime
// folder's, which only the user can reach): the sway's socket, the copy's process and its start
// time (so a process that reuses the number is not taken for it), and one line per combination
// held. A record is only ever read back as numbers: nothing in it reaches sway as text.

#include <string>
#include <vector>

#include "platform/keys.h"

namespace sway {

class BindingRecord {
 public:
  // The record of this process in `folder` for the sway at `socketPath`. With an empty folder
  // (no runtime folder in the session) nothing is written or read. The record stays until
  // write() is given no combination: a copy that could not unbind its keys on its way out
  // leaves them to the next one.
  BindingRecord(std::string folder, std::string socketPath);
  BindingRecord(const BindingRecord&) = delete;
  BindingRecord& operator=(const BindingRecord&) = delete;

  // The combinations that copies which have ended left bound on this sway, each once, leaving
  // out any a running copy holds; the ended copies' records are deleted. Records of running
  // copies are left alone; so are those of other sways, unless that sway's socket is gone.
  std::vector<platform::KeyCombination> takeLeftBehind();

  // Writes the combinations this copy holds now, in place of the ones before; with none, the
  // record goes. False, with one line on standard error the first time, when it cannot be
  // written: a copy killed then leaves its bindings to the next reload of sway.
  bool write(const std::vector<platform::KeyCombination>& held);

 private:
  std::string path() const;

  std::string folder_;
  std::string socketPath_;
  bool reportedFailure_ = false;
};

}  // namespace sway
