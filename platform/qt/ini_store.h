#pragma once
// A small settings file of `key=value` lines under one [General] group. Every read goes to the
// file; every write replaces the file atomically (a crash mid-write leaves the old file whole).

#include <map>
#include <optional>
#include <string>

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
  // one (with ".corrupt" appended; the file itself, never a copy) rather than lost; a file that
  // exists but cannot be read is left alone and the write fails, and so is anything that is not a
  // plain file. A value that would not read back exactly (line breaks, NUL, invalid UTF-8, leading
  // or trailing blanks) is refused. False when nothing was stored.
  bool setValue(const std::string& key, const std::string& value);

 private:
  enum class ReadOutcome { Read, Missing, Corrupt, Unreadable };
  ReadOutcome read(std::map<std::string, std::string>& entries) const;

  std::string path_;
};

}  // namespace qtkit
