/*
 * Builds tagged values and reads them back from one variant. The accessors test which alternative
 * is held and convert nothing, so integer 1 is neither a real nor a boolean. Number and map
 * lookups build on those accessors.
 */
#include "platform/value.h"

#include <cmath>

Value Value::integer(int64_t v) {
  return Value(Storage(v));
}
Value Value::real(double v) {
  return Value(Storage(v));
}
Value Value::boolean(bool v) {
  return Value(Storage(v));
}
Value Value::text(std::string v) {
  return Value(Storage(std::move(v)));
}
Value Value::list(List v) {
  return Value(Storage(std::move(v)));
}
Value Value::map(Map v) {
  return Value(Storage(std::move(v)));
}
// A null reference becomes the Null kind, so asObject on the result gives null.
Value Value::object(id v) {
  return v ? Value(Storage(std::move(v))) : Value();
}

Value::Kind Value::kind() const {
  // Kind lists its enumerators in the order of Storage's alternatives: a double has index 2, which
  // is Real. Change both together.
  return static_cast<Kind>(storage_.index());
}

std::optional<int64_t> Value::asInteger() const {
  if (const auto* v = std::get_if<int64_t>(&storage_))
    return *v;
  return std::nullopt;
}
std::optional<double> Value::asReal() const {
  if (const auto* v = std::get_if<double>(&storage_))
    return *v;
  return std::nullopt;
}
std::optional<bool> Value::asBoolean() const {
  if (const auto* v = std::get_if<bool>(&storage_))
    return *v;
  return std::nullopt;
}
const std::string* Value::asText() const {
  return std::get_if<std::string>(&storage_);
}
const Value::List* Value::asList() const {
  return std::get_if<List>(&storage_);
}
const Value::Map* Value::asMap() const {
  return std::get_if<Map>(&storage_);
}
const id* Value::asObject() const {
  return std::get_if<id>(&storage_);
}

std::optional<int64_t> Value::wholeNumber() const {
  if (auto i = asInteger())
    return i;
  auto r = asReal();
  // 2^63 itself is not representable as int64; every double below it that is whole is.
  constexpr double kLimit = 9223372036854775808.0;
  // Casting an out-of-range double is undefined, so the range is checked first. 3.0 gives 3, 3.5
  // gives nothing; -2^63 passes, 2^63 does not.
  if (!r || !std::isfinite(*r) || std::trunc(*r) != *r || *r < -kLimit || *r >= kLimit) {
    return std::nullopt;
  }
  return static_cast<int64_t>(*r);
}

const Value* Value::find(std::string_view key) const {
  const Map* m = asMap();
  if (!m)
    return nullptr;
  // The map's transparent comparator takes the string_view without building a string.
  auto it = m->find(key);
  return it == m->end() ? nullptr : &it->second;
}
