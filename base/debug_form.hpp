#pragma once

// The diagnostic ("debug") notation every error and record prints in, for log fields and
// diagnostic texts:
//
//   record    Name { a: 1, b: "x" }          pretty:  Name {\n    a: 1,\n    b: "x",\n}
//   tuple     Name(1, "x")                   pretty:  Name(\n    1,\n    "x",\n)
//   unit      Name
//   list      [1, 2]  /  []                  pretty:  [\n    1,\n    2,\n]
//   optional  None  /  Some(1)
//   text      "a \"quoted\" text"
//
// A type joins in with a free function found by argument-dependent lookup:
//
//   std::string debug_form(const MyType& v, base::debug::Style style) {
//     return base::debug::Record(style, "MyType").field("id", v.id).finish();
//   }
//
// an enumeration with `std::string_view name(MyEnum)` (its unit variants print by name), and
// base::debug::form(value, style) prints any supported value. A type with only a display text
// (`to_string()`) prints that text quoted.

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <fmt/format.h>

namespace velmarin::base::debug {

// The name of an enumerator from its table in declaration order. A value outside the table
// (reachable only by a cast) gets a placeholder instead of undefined behaviour.
template <class E, std::size_t N>
constexpr std::string_view enum_name(E value, const std::array<std::string_view, N>& names) {
  const auto index = static_cast<std::size_t>(value);
  return index < N ? names[index] : std::string_view("<invalid>");
}

// Plain is the one-line form; Pretty spreads fields over lines, indented four blanks a level.
enum class Style { Plain, Pretty };

// A text between double quotes; quotes, backslashes and control characters escaped.
inline std::string quoted(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out.push_back('"');
  for (char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\0':
        out += "\\0";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
          out += fmt::format("\\u{{{:x}}}", static_cast<unsigned char>(c));
        } else {
          out.push_back(c);
        }
    }
  }
  out.push_back('"');
  return out;
}

namespace detail {

// A nested value's lines move four blanks to the right inside a pretty parent.
inline std::string indented(std::string_view form) {
  std::string out;
  out.reserve(form.size() + 8);
  for (char c : form) {
    out.push_back(c);
    if (c == '\n') out += "    ";
  }
  return out;
}

template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};
template <class T>
struct is_vector : std::false_type {};
template <class T, class A>
struct is_vector<std::vector<T, A>> : std::true_type {};

}  // namespace detail

template <class T>
std::string form(const T& value, Style style);

// Collects the parts of a bracketed form: "open" items "close", with ", " between them on
// one line or one item per line in the pretty style.
class Group {
 public:
  Group(Style style, std::string head, char open, char close, bool spaced)
      : style_(style), out_(std::move(head)), open_(open), close_(close), spaced_(spaced) {}

  // Adds an item already printed in this group's style.
  Group& item(std::string_view printed) {
    if (style_ == Style::Pretty) {
      if (empty_) out_.push_back(open_);
      out_ += "\n    ";
      out_ += detail::indented(printed);
      out_.push_back(',');
    } else {
      if (empty_) {
        out_.push_back(open_);
        if (spaced_) out_.push_back(' ');
      } else {
        out_ += ", ";
      }
      out_ += printed;
    }
    empty_ = false;
    return *this;
  }

  // Closes the group. An empty record or tuple prints its name alone; an empty list "[]".
  std::string finish(bool keep_empty_brackets = false) {
    if (empty_) {
      if (keep_empty_brackets) {
        out_.push_back(open_);
        out_.push_back(close_);
      }
      return std::move(out_);
    }
    if (style_ == Style::Pretty) {
      out_.push_back('\n');
    } else if (spaced_) {
      out_.push_back(' ');
    }
    out_.push_back(close_);
    return std::move(out_);
  }

  Style style() const { return style_; }

 private:
  Style style_;
  std::string out_;
  char open_;
  char close_;
  bool spaced_;
  bool empty_ = true;
};

// Name { field: value, ... }
class Record {
 public:
  Record(Style style, std::string_view name)
      : group_(style, name.empty() ? std::string() : std::string(name) + " ", '{', '}', true),
        name_(name) {}

  template <class T>
  Record& field(std::string_view name, const T& value) {
    return printed_field(name, form(value, group_.style()));
  }
  // A field whose value the caller has printed already (in this record's style).
  Record& printed_field(std::string_view name, std::string_view printed) {
    std::string entry(name);
    entry += ": ";
    entry += printed;
    group_.item(entry);
    empty_ = false;
    return *this;
  }

  std::string finish() {
    if (empty_) return std::string(name_);
    return group_.finish();
  }

 private:
  Group group_;
  std::string name_;
  bool empty_ = true;
};

// Name(value, ...)
class Tuple {
 public:
  Tuple(Style style, std::string_view name) : group_(style, std::string(name), '(', ')', false) {}

  template <class T>
  Tuple& item(const T& value) {
    group_.item(form(value, group_.style()));
    return *this;
  }
  Tuple& printed_item(std::string_view printed) {
    group_.item(printed);
    return *this;
  }

  std::string finish() { return group_.finish(); }

 private:
  Group group_;
};

// Name(payload): the common form of a variant that wraps one value printed already.
inline std::string wrapped(Style style, std::string_view name, std::string_view printed) {
  return Tuple(style, name).printed_item(printed).finish();
}

template <class Range>
std::string list(const Range& items, Style style) {
  Group group(style, std::string(), '[', ']', false);
  for (const auto& v : items) group.item(form(v, style));
  return group.finish(true);
}

// Prints a value: texts, numbers, booleans, optionals, vectors and enumerations here;
// every other type through its own debug_form(value, style).
template <class T>
std::string form(const T& value, Style style) {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_convertible_v<const U&, std::string_view>) {
    return debug::quoted(std::string_view(value));
  } else if constexpr (std::is_same_v<U, bool>) {
    return value ? "true" : "false";
  } else if constexpr (std::is_same_v<U, char>) {
    return value == '\'' ? std::string("'\\''") : fmt::format("'{}'", value);
  } else if constexpr (std::is_arithmetic_v<U>) {
    return fmt::format("{}", value);
  } else if constexpr (detail::is_optional<U>::value) {
    if (!value) return "None";
    return wrapped(style, "Some", form(*value, style));
  } else if constexpr (detail::is_vector<U>::value) {
    return list(value, style);
  } else if constexpr (std::is_enum_v<U>) {
    return std::string(name(value));
  } else if constexpr (requires { debug_form(value, style); }) {
    return debug_form(value, style);
  } else {
    // An outside error type without a printed form of its own shows its display text.
    static_assert(
        requires { value.to_string(); }, "no printed form for this type");
    return debug::quoted(value.to_string());
  }
}

}  // namespace velmarin::base::debug
