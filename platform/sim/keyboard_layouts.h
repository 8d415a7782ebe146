#pragma once
// The simulated desktop's keyboard layouts and the data format UCKeyTranslate reads.
//
// Layout data: the magic "PKL1", a little-endian 16-bit entry count, then per entry a 16-bit key
// code, a flags byte (1: dead key), and the key's plain and shifted texts, each as a length byte
// followed by that many little-endian UTF-16 units.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/sim/desktop.h"
#include "platform/text_input_sources.h"

namespace sim {

std::vector<uint8_t> layoutData(Layout layout);

// An input source of the simulated desktop; `layoutData` is null for one without layout data.
class SimInputSource : public TISInputSource {
 public:
  explicit SimInputSource(std::shared_ptr<const CFData> data) : layoutData(std::move(data)) {}
  const std::shared_ptr<const CFData> layoutData;
};

std::shared_ptr<SimInputSource> makeInputSource(std::optional<Layout> layout);

}  // namespace sim
