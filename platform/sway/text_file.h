#pragma once
// The small text files the sway desktop reads (sway's configuration, the records of the bindings
// the program made): a regular file of at most `maxBytes`, read without ever blocking on a FIFO or
// a device in its place; nothing otherwise.

#include <cstddef>
#include <optional>
#include <string>

namespace sway {

enum class Links { Follow, Refuse };

std::optional<std::string> readTextFile(const std::string& path, size_t maxBytes, Links links);

}  // namespace sway
