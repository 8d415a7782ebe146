#pragma once
// A small settings file of `key=value` lines under one [General] group. Every read goes to the
// file; every write replaces the file atomically (a crash mid-write leaves the old file whole).

#include <map>
#include <optional>
#include <string>

#include "platform/qt/small_file.h"

namespace qtkit {

class IniStore {
 public:
  explicit IniStore(std::string path) : path_(std::move(path)) {}

  const std::string& path() const { return path_; }

  // The stored text under `key`, or nothing. A missing, unreadable or corrupt file (one over
  // 1 MiB among them), or one that is not a plain file (a FIFO, a folder, a link to a device),
  // reads as empty; reading never changes the file and never blocks. The path is used as the bytes
  // it is, UTF-8 or not.
  std::optional<std::string> value(const std::string& key) const;

  // Stores `value` under `key`, keeping the other entries. A corrupt file is kept beside the new
  // one rather than lost, the file itself and never a copy: with ".corrupt" appended, and the
  // damaged files found before it as ".corrupt.1" (the one before) and ".corrupt.2", no more. A
  // file that exists but cannot be read is left alone and the write fails, and so is anything
  // that is not a plain file. A value that would not read back exactly (line breaks, NUL, invalid
  // UTF-8, leading or trailing blanks) is refused. On failure nothing was stored, and the outcome
  // says why, with the system's own words for the call that failed.
  FileChange setValue(const std::string& key, const std::string& value);

  // How many damaged files are kept, the newest first.
  static constexpr int kCorruptCopiesKept = 3;

 private:
  enum class ReadOutcome { Read, Missing, Corrupt, Unreadable };
  // `problem`, when given, is set to what is wrong with a file that cannot be read.
  ReadOutcome read(std::map<std::string, std::string>& entries,
                   std::string* problem = nullptr) const;

  std::string path_;
};

}  // namespace qtkit
