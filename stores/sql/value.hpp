#pragma once

// Typed values bound to a statement's "?" placeholders. A value borrows its text or bytes
// from the caller (they are bound without copying), so the record that supplies them must
// outlive the statement's run; the factories refuse temporaries of owning types for that
// reason.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace velmarin::sql {

// The SQL type of a column or a bound value; it fixes how the value is bound and read.
enum class SqlType : std::uint8_t {
  Text,            // UTF-8 text
  NullableText,    // text or NULL
  BigInt,          // signed 64-bit integer
  NullableBigInt,  // signed 64-bit integer or NULL
  Integer,         // signed 32-bit integer
  SmallInt,        // signed 16-bit integer, bound widened to 32 bits
  Bool,            // bound as the 32-bit integer 1 or 0
  Blob,            // bytes
};

// One letter per type; a statement's letters are part of its cache key.
char type_code(SqlType t) noexcept;
bool is_nullable(SqlType t) noexcept;

class Value {
 public:
  enum class Payload : std::uint8_t { Null, Integer, Text, Bytes, Slot };

  SqlType type() const noexcept { return type_; }
  Payload payload() const noexcept { return payload_; }
  bool is_null() const noexcept { return payload_ == Payload::Null; }
  std::int64_t integer() const noexcept { return int_; }
  std::string_view text() const noexcept { return {static_cast<const char*>(ptr_), size_}; }
  std::span<const std::uint8_t> bytes() const noexcept {
    return {static_cast<const std::uint8_t*>(ptr_), size_};
  }

  // Same type and same content (texts and bytes compared by content).
  friend bool operator==(const Value& a, const Value& b) noexcept;

  // A readable form for test output and diagnostics, e.g. `text "abc"`.
  std::string debug_string() const;

  static Value make_null(SqlType t) noexcept { return Value(t, Payload::Null, 0, nullptr, 0); }
  static Value make_integer(SqlType t, std::int64_t v) noexcept {
    return Value(t, Payload::Integer, v, nullptr, 0);
  }
  static Value make_text(SqlType t, std::string_view s) noexcept {
    return Value(t, Payload::Text, 0, s.data(), s.size());
  }
  static Value make_bytes(std::span<const std::uint8_t> b) noexcept {
    return Value(SqlType::Blob, Payload::Bytes, 0, b.data(), b.size());
  }
  // Stands for a value of type `t` in a statement shape; running it is refused.
  static Value make_slot(SqlType t) noexcept { return Value(t, Payload::Slot, 0, nullptr, 0); }

 private:
  Value(SqlType t, Payload p, std::int64_t i, const void* ptr, std::size_t n) noexcept
      : type_(t), payload_(p), int_(i), ptr_(ptr), size_(n) {}

  SqlType type_;
  Payload payload_;
  std::int64_t int_;
  const void* ptr_;
  std::size_t size_;
};

namespace detail {
template <class T>
inline constexpr bool is_optional = false;
template <class T>
inline constexpr bool is_optional<std::optional<T>> = true;

// Owning types whose temporaries would leave a value pointing at freed memory.
template <class T>
inline constexpr bool owns_storage =
    std::is_same_v<T, std::string> || std::is_same_v<T, std::vector<std::uint8_t>> ||
    std::is_same_v<T, std::optional<std::string>> ||
    std::is_same_v<T, std::optional<std::vector<std::uint8_t>>>;

template <class T>
inline constexpr bool borrows_safely =
    std::is_lvalue_reference_v<T> || !owns_storage<std::remove_cvref_t<T>>;
}  // namespace detail

// Factories, one per SQL type. They are function objects so that they can be handed to
// if_present(): `sql::if_present(row.source_language, sql::text)`. A temporary string or byte
// vector is not accepted: the value would outlive it.
struct TextFn {
  template <class T, std::enable_if_t<std::is_convertible_v<const T&, std::string_view> &&
                                          detail::borrows_safely<T&&>,
                                      int> = 0>
  Value operator()(T&& s) const noexcept {
    return Value::make_text(SqlType::Text, std::string_view(s));
  }
};
struct NullableTextFn {
  template <class T, std::enable_if_t<detail::borrows_safely<T&&>, int> = 0>
  Value operator()(T&& s) const noexcept {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, std::nullopt_t>) {
      return Value::make_null(SqlType::NullableText);
    } else if constexpr (detail::is_optional<U>) {
      if (!s) return Value::make_null(SqlType::NullableText);
      return Value::make_text(SqlType::NullableText, std::string_view(*s));
    } else {
      return Value::make_text(SqlType::NullableText, std::string_view(s));
    }
  }
};
struct BigIntFn {
  Value operator()(std::int64_t v) const noexcept {
    return Value::make_integer(SqlType::BigInt, v);
  }
};
struct NullableBigIntFn {
  Value operator()(std::optional<std::int64_t> v) const noexcept {
    return v ? Value::make_integer(SqlType::NullableBigInt, *v)
             : Value::make_null(SqlType::NullableBigInt);
  }
};
struct IntegerFn {
  Value operator()(std::int32_t v) const noexcept {
    return Value::make_integer(SqlType::Integer, v);
  }
};
struct SmallIntFn {
  Value operator()(std::int16_t v) const noexcept {
    return Value::make_integer(SqlType::SmallInt, v);
  }
};
struct BooleanFn {
  Value operator()(bool v) const noexcept { return Value::make_integer(SqlType::Bool, v ? 1 : 0); }
};
struct BytesFn {
  template <class T,
            std::enable_if_t<std::is_convertible_v<const T&, std::span<const std::uint8_t>> &&
                                 detail::borrows_safely<T&&>,
                             int> = 0>
  Value operator()(T&& b) const noexcept {
    return Value::make_bytes(std::span<const std::uint8_t>(b));
  }
};

inline constexpr TextFn text{};
inline constexpr NullableTextFn nullable_text{};
inline constexpr BigIntFn big_int{};
inline constexpr NullableBigIntFn nullable_big_int{};
inline constexpr IntegerFn integer{};
inline constexpr SmallIntFn small_int{};
inline constexpr BooleanFn boolean{};
inline constexpr BytesFn bytes{};

inline Value slot(SqlType t) noexcept { return Value::make_slot(t); }

// An optional value: absent when `v` is empty, so that an INSERT leaves the column out and
// a SET list leaves the assignment out.
template <class T, class Make>
std::optional<Value> if_present(const std::optional<T>& v, Make make) {
  if (!v) return std::nullopt;
  return make(*v);
}
// A temporary would leave the value pointing at freed memory.
template <class Make>
std::optional<Value> if_present(std::optional<std::string>&& v, Make make) = delete;
template <class Make>
std::optional<Value> if_present(std::optional<std::vector<std::uint8_t>>&& v, Make make) = delete;

}  // namespace velmarin::sql
