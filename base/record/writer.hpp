#pragma once

// Writes JSON text token by token, without building a value tree first, so a record holding a
// large byte array costs one pass over its bytes. Compact output has no blanks; pretty output
// puts every entry on its own line, indented by two blanks per level, writes empty arrays and
// objects as [] and {}, and ends with the closing bracket (no final newline).
//
// Strings are written as UTF-8 with only the quotation mark, the backslash and control
// characters escaped (\" \\ \b \f \n \r \t, others as \u00xx in lower case). Integers are
// exact; floats take their shortest round-trip form and a value that is not finite is written
// as null.
//
// With a sink, the text goes out in chunks as it grows instead of collecting in one string.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/record/error.hpp"

namespace velmarin::record {

enum class Style : std::uint8_t { compact, pretty };

using WriteResult = Result<void>;

class Writer {
 public:
  // Receives the text in chunks; a failure stops the writing and is handed back by finish().
  using Sink = std::function<Result<void>(std::string_view)>;

  explicit Writer(std::string& out, Style style = Style::compact);
  Writer(Sink sink, Style style = Style::compact);

  void null();
  void boolean(bool v);
  void unsigned_integer(std::uint64_t v);
  void signed_integer(std::int64_t v);
  void floating(double v);
  void floating(float v);
  void string(std::string_view text);
  // A JSON text that is already well-formed, written as it is (compact output only).
  void raw(std::string_view json);

  void begin_array();
  void end_array();
  void begin_object();
  void key(std::string_view name);
  void end_object();

  // An array of the bytes as numbers 0..255.
  void byte_array(std::span<const std::uint8_t> bytes);

  // Hands the rest of the text to the sink; the first sink failure, if any.
  Result<void> finish();

 private:
  struct Level {
    bool empty;
  };
  void before_value();
  void separator();
  void newline_indent(std::size_t depth);
  void maybe_flush();

  std::string own_;
  std::string& out_;
  Sink sink_;
  Style style_;
  std::vector<Level> levels_;
  bool after_key_ = false;
  std::optional<Error> sink_error_;
};

// Appends `text` as a quoted JSON string.
void append_json_string(std::string& out, std::string_view text);

}  // namespace velmarin::record
