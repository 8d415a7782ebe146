#pragma once
// The program's own small files (the settings file, the autostart entry), read and replaced
// through their paths as the bytes they are: a folder's name need not be UTF-8, and nothing here
// converts it.
//
// A symbolic link in a file's place is followed, as the desktop follows it when it reads the
// same file: someone who keeps their configuration elsewhere and links it in gets it read and
// written where it lives. What the path leads to must be a regular file, though. A FIFO, a device,
// a socket or a folder is never opened: opening a FIFO waits for a writer, reading /dev/zero never
// ends, and none of them is a file of ours to replace.

#include <sys/types.h>

#include <string>
#include <string_view>

namespace qtkit {

enum class SmallFileRead {
  Read,        // `contents` holds the whole file
  Missing,     // there is nothing at the path
  TooLarge,    // a regular file over the limit; none of it was read
  NotAFile,    // a FIFO, a device, a socket or a folder, or a link to one; it was not opened
  Unreadable,  // there, but it could not be read: permissions, a link loop, an I/O error
};

struct SmallFile {
  SmallFileRead outcome = SmallFileRead::Missing;
  std::string contents;
  // Unless read or missing: what is at the path, for the user to read ("<path> is a FIFO, ...").
  std::string problem;
};

// Reads the regular file at `path`, at most `maxBytes` of it, without ever blocking on what it
// finds there.
SmallFile readSmallFile(const std::string& path, off_t maxBytes);

struct FileChange {
  bool succeeded = false;
  // On failure, what went wrong and with which file, for the user to read.
  std::string errorDescription;
};

// How a file that is replaced is kept: under its own name with `suffix` appended, the newest
// first. A copy kept before moves on to that name with ".1" appended, the one before it to ".2",
// and so on, `copies` names in all; the oldest copy beyond them goes.
struct KeptCopies {
  std::string_view suffix;
  int copies = 0;  // 0: the replaced file is not kept
};

// Replaces the file at `path` (or the file a link there leads to) with `contents`, creating the
// folders it needs. The new file is written and flushed beside the old one and renamed over it:
// the old file stays whole until the new one is complete. The permissions of a file replaced are
// kept; a file that is not writable, or not a regular file, is not replaced. With `keep`, the old
// file itself is kept as it says; it is linked or renamed, never copied, and the copies kept
// before are moved on only once the new file is in place. A failure names the file and gives the
// system's own words for the call that failed.
FileChange replaceFile(const std::string& path, std::string_view contents, KeptCopies keep = {});

// Removes what is at `path` (a link, not what it leads to). Nothing there counts as done.
FileChange removeFile(const std::string& path);

}  // namespace qtkit
