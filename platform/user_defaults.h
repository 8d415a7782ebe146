#pragma once
// The user defaults database: the program's persistent settings, keyed by name.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/value.h"

class NSUserDefaults {
 public:
  // The program's own defaults. Cheap to fetch; every read sees the latest write.
  static NSUserDefaults& standardUserDefaults();

  // The integer stored under `key`; 0 when the key is absent or holds no integer.
  int64_t integerForKey(const std::string& key);
  // Stores `value` under `key`. It persists across runs; a failed write leaves the previous
  // stored state whole and is not reported.
  void setInteger(int64_t value, const std::string& key);
  // The value stored under `key`, or nothing when the key holds no value. This is how a stored 0
  // is told apart from a key never written.
  std::optional<Value> objectForKey(const std::string& key);

 private:
  NSUserDefaults() = default;
};
