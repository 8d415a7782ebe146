#pragma once
// The program's XDG autostart entry: the desktop starts every entry in
// $XDG_CONFIG_HOME/autostart/ that is not hidden when the user logs in.

#include <string>

namespace x11 {

// As the login-item service reports it.
enum class AutostartStatus { NotRegistered = 0, Enabled = 1 };

struct AutostartOutcome {
  bool succeeded = false;
  // On failure, what went wrong and with which file, for the user to read.
  std::string errorDescription;
};

class AutostartEntry {
 public:
  // The entry for this program in the user's configuration folder, starting this executable. With
  // no configuration folder known the path is empty and enabling fails.
  static AutostartEntry forThisProgram();

  AutostartEntry(std::string entryPath, std::string executablePath)
      : entryPath_(std::move(entryPath)), executablePath_(std::move(executablePath)) {}

  const std::string& path() const { return entryPath_; }

  // Writes the entry atomically; an entry already there is replaced.
  AutostartOutcome enable() const;
  // Removes the entry. No entry at all counts as done.
  AutostartOutcome disable() const;
  // Enabled exactly when the entry exists and is not hidden.
  AutostartStatus status() const;

 private:
  std::string entryPath_;
  std::string executablePath_;
};

}  // namespace x11
