#include "stores/sql/value.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace velmarin::sql {

char type_code(SqlType t) noexcept {
  switch (t) {
    case SqlType::Text:
      return 'T';
    case SqlType::NullableText:
      return 't';
    case SqlType::BigInt:
      return 'B';
    case SqlType::NullableBigInt:
      return 'b';
    case SqlType::Integer:
      return 'I';
    case SqlType::SmallInt:
      return 'S';
    case SqlType::Bool:
      return 'O';
    case SqlType::Blob:
      return 'X';
  }
  return '?';
}

bool is_nullable(SqlType t) noexcept {
  return t == SqlType::NullableText || t == SqlType::NullableBigInt;
}

bool operator==(const Value& a, const Value& b) noexcept {
  if (a.type_ != b.type_ || a.payload_ != b.payload_) return false;
  switch (a.payload_) {
    case Value::Payload::Integer:
      return a.int_ == b.int_;
    case Value::Payload::Text:
      return a.text() == b.text();
    case Value::Payload::Bytes:
      return std::ranges::equal(a.bytes(), b.bytes());
    case Value::Payload::Null:
    case Value::Payload::Slot:
      return true;
  }
  return false;
}

std::string Value::debug_string() const {
  static constexpr const char* kNames[] = {
      "text",    "nullable text", "big int", "nullable big int",
      "integer", "small int",     "bool",    "blob"};
  const char* name = kNames[static_cast<int>(type_)];
  switch (payload_) {
    case Payload::Null:
      return fmt::format("{} NULL", name);
    case Payload::Slot:
      return fmt::format("{} slot", name);
    case Payload::Integer:
      return fmt::format("{} {}", name, int_);
    case Payload::Text:
      return fmt::format("{} \"{}\"", name, text());
    case Payload::Bytes:
      return fmt::format("{} of {} bytes", name, size_);
  }
  return name;
}

}  // namespace velmarin::sql
