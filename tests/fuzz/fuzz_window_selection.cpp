// Window selection over arbitrary window lists: whatever shape the service's answer takes, the
// activated process's window is the first entry whose owner is that process, whose number is a
// window number and whose layer is 0, and nothing else is ever chosen.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>

#include "platform/sim/desktop.h"
#include "platform/window_list.h"
#include "tests/test_support.h"

namespace {

constexpr int kMaxDepth = 3;

int64_t consumeInteger(FuzzedDataProvider& in, int32_t pid) {
  const int64_t interesting[] = {0,          1,
                                 -1,         41,
                                 pid,        int64_t(pid) + (int64_t(1) << 32),
                                 0xFFFFFFFF, int64_t(1) << 32,
                                 INT64_MIN,  INT64_MAX};
  if (in.ConsumeBool())
    return in.PickValueInArray(interesting);
  return in.ConsumeIntegral<int64_t>();
}

double consumeReal(FuzzedDataProvider& in, int32_t pid) {
  const double interesting[] = {0.0,
                                -0.0,
                                0.5,
                                41.0,
                                double(pid),
                                double(pid) + 0.25,
                                4294967295.0,
                                4294967296.0,
                                9223372036854775808.0,
                                -9223372036854775808.0,
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN()};
  if (in.ConsumeBool())
    return in.PickValueInArray(interesting);
  return in.ConsumeFloatingPoint<double>();
}

std::string consumeKey(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange(0, 4)) {
    case 0:
      return kCGWindowOwnerPID;
    case 1:
      return kCGWindowNumber;
    case 2:
      return kCGWindowLayer;
    case 3:
      return kCGWindowOwnerName;
    default:
      return in.ConsumeRandomLengthString(24);
  }
}

Value consumeValue(FuzzedDataProvider& in, int32_t pid, int depth);

Value consumeList(FuzzedDataProvider& in, int32_t pid, int depth) {
  Value::List list;
  const int count = in.ConsumeIntegralInRange(0, 6);
  for (int i = 0; i < count && in.remaining_bytes(); ++i)
    list.push_back(consumeValue(in, pid, depth + 1));
  return Value::list(std::move(list));
}

Value consumeMap(FuzzedDataProvider& in, int32_t pid, int depth) {
  Value::Map map;
  const int count = in.ConsumeIntegralInRange(0, 6);
  for (int i = 0; i < count && in.remaining_bytes(); ++i)
    map[consumeKey(in)] = consumeValue(in, pid, depth + 1);
  return Value::map(std::move(map));
}

Value consumeValue(FuzzedDataProvider& in, int32_t pid, int depth) {
  const int deepest = depth >= kMaxDepth ? 5 : 8;
  switch (in.ConsumeIntegralInRange(0, deepest)) {
    case 0:
      return Value();
    case 1:
    case 2:
      return Value::integer(consumeInteger(in, pid));
    case 3:
      return Value::real(consumeReal(in, pid));
    case 4:
      return Value::boolean(in.ConsumeBool());
    case 5:
      return Value::text(in.ConsumeRandomLengthString(16));
    case 6:
      return consumeList(in, pid, depth);
    case 7:
      return Value::object(std::make_shared<NSObject>());
    default:
      return consumeMap(in, pid, depth);
  }
}

// Mostly maps that hold the three keys the rule reads, so the rule's branches are reached.
Value consumeWindowList(FuzzedDataProvider& in, int32_t pid) {
  Value::List list;
  const int count = in.ConsumeIntegralInRange(0, 12);
  for (int i = 0; i < count && in.remaining_bytes(); ++i) {
    if (in.ConsumeIntegralInRange(0, 15) == 0) {
      list.push_back(consumeValue(in, pid, 1));
      continue;
    }
    Value::Map description;
    for (const std::string& key : {kCGWindowOwnerPID, kCGWindowNumber, kCGWindowLayer}) {
      if (in.ConsumeIntegralInRange(0, 7) != 0)
        description[key] = consumeValue(in, pid, kMaxDepth);
    }
    if (in.ConsumeBool())
      description[consumeKey(in)] = consumeValue(in, pid, 1);
    list.push_back(Value::map(std::move(description)));
  }
  return Value::list(std::move(list));
}

// The rule, written out on its own from the kinds of the values.
std::optional<int64_t> wholeNumber(const Value* v) {
  if (!v)
    return std::nullopt;
  if (v->kind() == Value::Kind::Integer)
    return v->asInteger();
  if (v->kind() != Value::Kind::Real)
    return std::nullopt;
  const double r = *v->asReal();
  if (!std::isfinite(r) || std::floor(r) != r || r < -9223372036854775808.0 ||
      r >= 9223372036854775808.0)
    return std::nullopt;
  return int64_t(r);
}

CGWindowID expectedWindow(const std::optional<Value>& answer, int32_t pid) {
  if (!answer || answer->kind() != Value::Kind::List)
    return 0;
  for (const Value& entry : *answer->asList()) {
    if (entry.kind() != Value::Kind::Map)
      return 0;
  }
  for (const Value& entry : *answer->asList()) {
    const auto owner = wholeNumber(entry.find(kCGWindowOwnerPID));
    const auto number = wholeNumber(entry.find(kCGWindowNumber));
    const auto layer = wholeNumber(entry.find(kCGWindowLayer));
    // Numbers outside the range of window numbers name no window and are passed over.
    if (owner == int64_t(pid) && number && *number >= 0 && *number <= 0xFFFFFFFF && layer == 0)
      return CGWindowID(*number);
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static sim::Desktop desktop;
  static std::shared_ptr<WindowTracker> tracker = WindowTrackerProbe::make();
  FuzzedDataProvider in(data, size);
  const int32_t pids[] = {500, 0, -1, INT32_MIN, INT32_MAX};
  const int32_t pid = in.ConsumeBool() ? in.PickValueInArray(pids) : in.ConsumeIntegral<int32_t>();
  std::optional<Value> answer;
  switch (in.ConsumeIntegralInRange(0, 7)) {
    case 0:
      break;  // the service gave nothing
    case 1:
      answer = consumeValue(in, pid, 0);
      break;
    default:
      answer = consumeWindowList(in, pid);
  }
  const CGWindowID expected = expectedWindow(answer, pid);
  desktop.scriptWindowList(answer);
  if (WindowTrackerProbe::frontmostWindowID(*tracker, pid) != expected)
    std::abort();
  return 0;
}
