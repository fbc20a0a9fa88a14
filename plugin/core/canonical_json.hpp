#pragma once

// Canonical JSON: one exact byte form per value, used for every size limit and hash of a
// contract. No blanks between tokens; object members in ascending byte order of their names;
// integers in decimal; floats with the shortest round-trip digits, "1.0", "0.00012",
// "1000000000000000.0", "1e+16", "1.5e-7"; non-finite floats as null.

#include <cstdint>
#include <expected>
#include <limits>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "plugin/core/ir_error.hpp"

namespace velmarin::plugin {

inline constexpr std::uint64_t kCanonicalContractLimit = 131072;
inline constexpr std::string_view kSizeLimitText = "canonical metadata size limit exceeded";

struct WriteFailure {
  std::string text;
};

// A growable buffer that never holds more than its limit.
class LimitedSink {
 public:
  explicit LimitedSink(std::uint64_t limit = std::numeric_limits<std::uint64_t>::max())
      : limit_(limit) {}

  // Appends all of the bytes, or nothing when they would pass the limit.
  std::expected<std::size_t, WriteFailure> write(std::string_view bytes);

  const std::string& bytes() const& noexcept { return buffer_; }
  std::string take() && noexcept { return std::move(buffer_); }

 private:
  std::string buffer_;
  std::uint64_t limit_;
};

std::expected<void, WriteFailure> write_canonical_json(LimitedSink& sink,
                                                       const nlohmann::json& value);
std::expected<void, WriteFailure> write_json_string(LimitedSink& sink, std::string_view text);

// The text of one float as canonical JSON writes it ("null" when not finite).
void append_canonical_float(std::string& out, double value);
// The text of one JSON number as canonical JSON writes it.
std::string canonical_number_text(const nlohmann::json& number);

// The size-limit failure becomes CanonicalSizeLimit for "function_io" at 131072; any other
// failure CanonicalEncoding.
SchemaError canonical_write_error(const WriteFailure& failure);

// The canonical bytes of a value within a limit.
std::expected<std::string, IrError> canonical_bytes(const nlohmann::json& value,
                                                    std::uint64_t limit);

}  // namespace velmarin::plugin
