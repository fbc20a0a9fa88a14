#pragma once

// Errors of record reading and writing. The texts are fixed: callers show them to users and
// other programs compare them, so every message is built here from the same few templates.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace velmarin::record {

// What a reader met where it expected something else: the first half of an "invalid type" or
// "invalid value" message ("integer `5`", "string \"abc\"", "map", ...).
class Found {
 public:
  enum class Kind : std::uint8_t {
    null,        // JSON null
    unit_value,  // a unit that is not JSON null (formats other than JSON)
    boolean,
    unsigned_integer,
    signed_integer,
    floating,
    character,
    string,
    byte_array,
    option_value,
    newtype_struct,
    sequence,
    map,
    enum_value,
    unit_variant,
    newtype_variant,
    tuple_variant,
    struct_variant,
  };

  static Found of(Kind kind) noexcept { return Found(kind); }
  static Found null() noexcept { return Found(Kind::null); }
  static Found boolean(bool v) noexcept;
  static Found unsigned_integer(std::uint64_t v) noexcept;
  static Found signed_integer(std::int64_t v) noexcept;
  static Found floating(double v) noexcept;
  static Found character(char32_t v) noexcept;
  static Found string(std::string_view text);
  static Found sequence() noexcept { return Found(Kind::sequence); }
  static Found map() noexcept { return Found(Kind::map); }
  static Found unit_variant() noexcept { return Found(Kind::unit_variant); }

  Kind kind() const noexcept { return kind_; }
  std::string to_string() const;

 private:
  explicit Found(Kind kind) noexcept : kind_(kind) {}

  Kind kind_;
  bool b_ = false;
  std::uint64_t u_ = 0;
  std::int64_t i_ = 0;
  double f_ = 0;
  char32_t c_ = 0;
  std::string text_;
};

enum class ErrorKind : std::uint8_t {
  syntax,  // the text is not well-formed JSON
  eof,     // the text ended inside a value
  data,    // well-formed JSON that does not have the record's form
  io,      // a writer's output failed
};

class Error {
 public:
  Error(ErrorKind kind, std::string message) : kind_(kind), message_(std::move(message)) {}

  static Error custom(std::string message) { return Error(ErrorKind::data, std::move(message)); }
  static Error invalid_type(const Found& found, std::string_view expected);
  static Error invalid_value(const Found& found, std::string_view expected);
  static Error invalid_length(std::size_t length, std::string_view expected);
  static Error missing_field(std::string_view field);
  static Error duplicate_field(std::string_view field);
  static Error unknown_field(std::string_view field, std::span<const std::string_view> expected);
  static Error unknown_variant(std::string_view variant,
                               std::span<const std::string_view> expected);
  static Error no_untagged_match(std::string_view enum_name);

  ErrorKind kind() const noexcept { return kind_; }
  const std::string& message() const noexcept { return message_; }

  // Position in JSON text: line from 1, column as the bytes read on that line. Line 0 means
  // the error has no position (it did not come from text).
  std::size_t line() const noexcept { return line_; }
  std::size_t column() const noexcept { return column_; }
  bool has_position() const noexcept { return line_ != 0; }
  Error& at(std::size_t line, std::size_t column) noexcept {
    line_ = line;
    column_ = column;
    return *this;
  }

  // The message, followed by " at line {} column {}" when the error has a position.
  std::string to_string() const;

  friend bool operator==(const Error&, const Error&) = default;

 private:
  ErrorKind kind_;
  std::string message_;
  std::size_t line_ = 0;
  std::size_t column_ = 0;
};

template <class T>
using Result = std::expected<T, Error>;

// `a`; `a` or `b`; one of `a`, `b`, `c`.
std::string name_list(std::span<const std::string_view> names);

// "struct ClipFileRef with 4 elements", "struct variant OsPath::Unix with 1 element".
std::string with_elements(std::string_view type_text, std::size_t count);

}  // namespace velmarin::record

template <>
struct fmt::formatter<velmarin::record::Error> : fmt::formatter<std::string_view> {
  auto format(const velmarin::record::Error& e, fmt::format_context& ctx) const {
    return fmt::formatter<std::string_view>::format(e.to_string(), ctx);
  }
};
