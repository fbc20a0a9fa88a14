#include "base/record/error.hpp"

#include "base/debug_form.hpp"
#include "base/record/code_point.hpp"
#include "base/record/number_text.hpp"
#include "base/utf8.hpp"

namespace velmarin::record {

namespace {

// Text taken from the input for a message: a value tree or buffered value built in code may
// hold bytes that are not UTF-8, and a message must stay valid text (it is sent on as JSON).
std::string shown(std::string_view text) {
  return base::is_valid_utf8(text) ? std::string(text) : base::utf8_lossy(text);
}

}  // namespace

Found Found::boolean(bool v) noexcept {
  Found f(Kind::boolean);
  f.b_ = v;
  return f;
}

Found Found::unsigned_integer(std::uint64_t v) noexcept {
  Found f(Kind::unsigned_integer);
  f.u_ = v;
  return f;
}

Found Found::signed_integer(std::int64_t v) noexcept {
  Found f(Kind::signed_integer);
  f.i_ = v;
  return f;
}

Found Found::floating(double v) noexcept {
  Found f(Kind::floating);
  f.f_ = v;
  return f;
}

Found Found::character(char32_t v) noexcept {
  Found f(Kind::character);
  f.c_ = v;
  return f;
}

Found Found::string(std::string_view text) {
  Found f(Kind::string);
  f.text_ = shown(text);
  return f;
}

std::string Found::to_string() const {
  switch (kind_) {
    case Kind::null:
      return "null";
    case Kind::unit_value:
      return "unit value";
    case Kind::boolean:
      return b_ ? "boolean `true`" : "boolean `false`";
    case Kind::unsigned_integer:
      return fmt::format("integer `{}`", u_);
    case Kind::signed_integer:
      return fmt::format("integer `{}`", i_);
    case Kind::floating:
      return fmt::format("floating point `{}`", double_text(f_));
    case Kind::character: {
      std::string s = "character `";
      append_utf8(s, c_);
      s += '`';
      return s;
    }
    // Quotation marks, backslashes and control characters escaped, as in every diagnostic.
    case Kind::string:
      return "string " + base::debug::quoted(text_);
    case Kind::byte_array:
      return "byte array";
    case Kind::option_value:
      return "Option value";
    case Kind::newtype_struct:
      return "newtype struct";
    case Kind::sequence:
      return "sequence";
    case Kind::map:
      return "map";
    case Kind::enum_value:
      return "enum";
    case Kind::unit_variant:
      return "unit variant";
    case Kind::newtype_variant:
      return "newtype variant";
    case Kind::tuple_variant:
      return "tuple variant";
    case Kind::struct_variant:
      return "struct variant";
  }
  return "value";
}

Error Error::invalid_type(const Found& found, std::string_view expected) {
  return custom(fmt::format("invalid type: {}, expected {}", found.to_string(), expected));
}

Error Error::invalid_value(const Found& found, std::string_view expected) {
  return custom(fmt::format("invalid value: {}, expected {}", found.to_string(), expected));
}

Error Error::invalid_length(std::size_t length, std::string_view expected) {
  return custom(fmt::format("invalid length {}, expected {}", length, expected));
}

Error Error::missing_field(std::string_view field) {
  return custom(fmt::format("missing field `{}`", field));
}

Error Error::duplicate_field(std::string_view field) {
  return custom(fmt::format("duplicate field `{}`", field));
}

Error Error::unknown_field(std::string_view field, std::span<const std::string_view> expected) {
  if (expected.empty())
    return custom(fmt::format("unknown field `{}`, there are no fields", shown(field)));
  return custom(fmt::format("unknown field `{}`, expected {}", shown(field), name_list(expected)));
}

Error Error::unknown_variant(std::string_view variant, std::span<const std::string_view> expected) {
  if (expected.empty())
    return custom(fmt::format("unknown variant `{}`, there are no variants", shown(variant)));
  return custom(
      fmt::format("unknown variant `{}`, expected {}", shown(variant), name_list(expected)));
}

Error Error::no_untagged_match(std::string_view enum_name) {
  return custom(fmt::format("data did not match any variant of untagged enum {}", enum_name));
}

std::string Error::to_string() const {
  if (!has_position()) return message_;
  return fmt::format("{} at line {} column {}", message_, line_, column_);
}

std::string name_list(std::span<const std::string_view> names) {
  switch (names.size()) {
    case 0:
      return {};
    case 1:
      return fmt::format("`{}`", names[0]);
    case 2:
      return fmt::format("`{}` or `{}`", names[0], names[1]);
    default:
      break;
  }
  std::string s = "one of ";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) s += ", ";
    s += '`';
    s += names[i];
    s += '`';
  }
  return s;
}

std::string with_elements(std::string_view type_text, std::size_t count) {
  return fmt::format("{} with {} element{}", type_text, count, count == 1 ? "" : "s");
}

}  // namespace velmarin::record
