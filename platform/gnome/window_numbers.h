#pragma once
// The program's window numbers for GNOME Shell's window ids. The Shell's ids are 64 bits wide
// and counted from a random start; the program's numbers are 32 bits and never 0. Each id gets a
// number of its own when first listed and keeps it while it is listed.

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/windows.h"

namespace gnome {

class WindowNumbers {
 public:
  // The window's number, given now when the id is new.
  platform::WindowNumber numberFor(uint64_t shellId);
  // The Shell's id of a window the last list showed; nothing for a number it did not.
  std::optional<uint64_t> shellIdOf(platform::WindowNumber number) const;
  // Forgets the windows missing from `listed`, a whole list of the Shell's windows: they are
  // gone, and their numbers name no window any more.
  void keepOnly(const std::vector<uint64_t>& listed);

 private:
  platform::WindowNumber unusedNumber();

  std::unordered_map<uint64_t, platform::WindowNumber> numbers_;
  std::unordered_map<platform::WindowNumber, uint64_t> ids_;
  platform::WindowNumber next_ = 1;
};

}  // namespace gnome
