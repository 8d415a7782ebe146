#pragma once
// The dynamic values the platform hands back: window descriptions, notification user info,
// accessibility attribute values, property lists. The program checks kinds itself, so any value
// may arrive in any shape.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/object.h"

class Value {
 public:
  enum class Kind { Null, Integer, Real, Boolean, Text, List, Map, Object };
  using List = std::vector<Value>;
  using Map = std::map<std::string, Value, std::less<>>;

  Value() = default;  // null
  static Value integer(int64_t v);
  static Value real(double v);
  static Value boolean(bool v);
  static Value text(std::string v);
  static Value list(List v);
  static Value map(Map v);
  static Value object(id v);

  Kind kind() const;
  bool isNull() const { return kind() == Kind::Null; }

  // Each accessor gives the value when it is of that kind, and nothing (or null) otherwise.
  std::optional<int64_t> asInteger() const;
  std::optional<double> asReal() const;
  std::optional<bool> asBoolean() const;
  const std::string* asText() const;
  const List* asList() const;
  const Map* asMap() const;
  const id* asObject() const;

  // A number with a whole value, read as a signed 64-bit integer: an integer, or a real whose value
  // is whole and in range. Booleans, texts and everything else give nothing.
  std::optional<int64_t> wholeNumber() const;

  // The entry under `key` of a map; null when this is no map or has no such entry.
  const Value* find(std::string_view key) const;

  // The object reference as a T, or null when this is no object or an object of another class.
  template <class T>
  std::shared_ptr<T> objectAs() const {
    const id* o = asObject();
    return o ? std::dynamic_pointer_cast<T>(*o) : nullptr;
  }

 private:
  using Storage = std::variant<std::monostate, int64_t, double, bool, std::string, List, Map, id>;
  explicit Value(Storage s) : storage_(std::move(s)) {}
  Storage storage_;
};
