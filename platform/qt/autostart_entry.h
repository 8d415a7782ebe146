#pragma once
// The program's XDG autostart entry: the desktop starts every entry in
// $XDG_CONFIG_HOME/autostart/ that is not hidden when the user logs in.

#include <sys/types.h>

#include <string>

namespace qtkit {

// As the login-item service reports it.
enum class AutostartStatus { NotRegistered = 0, Enabled = 1 };

struct AutostartOutcome {
  bool succeeded = false;
  // On failure, what went wrong and with which file, for the user to read on one line.
  std::string errorDescription;
};

class AutostartEntry {
 public:
  // Entries are a few hundred bytes; anything larger than this is not one.
  static constexpr off_t kMaxSize = 1 << 20;

  // The entry for this program in the user's configuration folder, starting this executable. With
  // no configuration folder known the path is empty and enabling fails.
  static AutostartEntry forThisProgram();

  // Both paths are used as the bytes they are.
  AutostartEntry(std::string entryPath, std::string executablePath)
      : entryPath_(std::move(entryPath)), executablePath_(std::move(executablePath)) {}

  const std::string& path() const { return entryPath_; }

  // Writes the entry atomically; an entry already there is replaced. Refused, with the reason,
  // when the program's path cannot be written into an entry (it is not valid UTF-8, or holds
  // control characters), and when what is at the entry's path is no entry that could be read (a
  // FIFO, a device, a folder, a file over kMaxSize), which is left as it is.
  AutostartOutcome enable() const;
  // Removes the entry (a link in its place, not what the link leads to). No entry at all counts
  // as done; what enabling would leave as it is, removing leaves too.
  AutostartOutcome disable() const;
  // Enabled exactly when the entry is a regular file (or a link to one) of at most kMaxSize that
  // is not hidden. Reading it never blocks and costs at most kMaxSize of memory.
  AutostartStatus status() const;

 private:
  struct Reading {
    AutostartStatus status = AutostartStatus::NotRegistered;
    // Why what is at the entry's path could not be read as an entry; empty when it was read or
    // there is nothing there.
    std::string problem;
  };
  Reading read() const;

  std::string entryPath_;
  std::string executablePath_;
};

}  // namespace qtkit
