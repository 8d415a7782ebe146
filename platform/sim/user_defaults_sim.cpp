// The defaults database of the simulated desktop: an in-memory map per desktop.
#include "platform/sim/desktop_state.h"
#include "platform/user_defaults.h"

using sim::Desktop;
using sim::DesktopAccess;

// Reads and writes settings in the current desktop's store, which is looked up on each call, so
// the one shared instance follows whichever desktop is current.
NSUserDefaults& NSUserDefaults::standardUserDefaults() {
  static NSUserDefaults defaults;
  return defaults;
}

int64_t NSUserDefaults::integerForKey(const std::string& key) {
  const std::optional<Value> stored = objectForKey(key);
  if (!stored)
    return 0;
  // A value without a whole number reads as 0, just like a missing key.
  return stored->wholeNumber().value_or(0);
}

void NSUserDefaults::setInteger(int64_t value, const std::string& key) {
  DesktopAccess::defaults(Desktop::current())[key] = Value::integer(value);
}

std::optional<Value> NSUserDefaults::objectForKey(const std::string& key) {
  return Desktop::current().storedValue(key);
}
