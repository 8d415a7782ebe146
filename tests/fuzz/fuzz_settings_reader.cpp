// The settings file's reader and writer over arbitrary file contents: reading never changes the
// file, a save that is refused leaves the file as it was, and a save that succeeds reads back
// exactly while keeping every other entry.
#include <fuzzer/FuzzedDataProvider.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>

#include "platform/qt/ini_store.h"

namespace {

// Made on the first call and kept for the life of the process, so each later input works on the
// same settings path.
const std::string& folder() {
  static const std::string path = [] {
    // mkdtemp fills in the X's in place, so the pattern must be a writable array. The pointer it
    // returns leads into that array, hence the copy into a string before the lambda ends.
    char pattern[] = "/tmp/pendulum-fuzz-settings-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made)
      std::abort();
    return std::string(made);
  }();
  return path;
}

std::optional<std::string> contentsOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return std::nullopt;
  // An empty file gives an empty string, so nullopt is left for one that cannot be opened, and the
  // comparisons below tell the two apart.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void replaceFile(const std::string& path, const std::string& contents) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << contents;
  if (!out)
    std::abort();
}

std::string consumeKey(FuzzedDataProvider& in) {
  const char* known[] = {"hotKeyCode", "hotKeyModifiers", "General", "a.b-c_d"};
  if (in.ConsumeBool())
    return in.PickValueInArray(known);
  return in.ConsumeRandomLengthString(12);
}

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "settings store: %s\n", what);
  std::abort();
}

void removeLeftovers(const std::string& path) {
  std::error_code ignored;
  for (const char* kept : {".corrupt", ".corrupt.1", ".corrupt.2"})
    std::filesystem::remove(path + kept, ignored);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const std::string path = folder() + "/settings.ini";
  const std::string key = consumeKey(in);
  const std::string value = in.ConsumeRandomLengthString(24);
  const std::string other = consumeKey(in);
  const std::string contents = in.ConsumeRemainingBytesAsString();
  removeLeftovers(path);
  replaceFile(path, contents);

  qtkit::IniStore store(path);
  std::map<std::string, std::optional<std::string>> before;
  for (const std::string& k : {key, other, std::string("hotKeyCode")})
    before[k] = store.value(k);
  if (contentsOf(path) != contents)
    fail("a read changed the file");

  const bool stored = store.setValue(key, value).succeeded;
  if (!stored) {
    if (contentsOf(path) != contents)
      fail("a refused save touched the old file");
    return 0;
  }
  if (store.value(key) != value)
    fail("the save reported success but the value does not read back");
  for (const auto& [k, was] : before) {
    if (k != key && store.value(k) != was)
      fail("another entry was lost or changed");
  }
  if (auto kept = contentsOf(path + ".corrupt"); kept && *kept != contents)
    fail("the corrupt file kept aside is not the one that was there");
  return 0;
}
