#pragma once

// Readers of plain values with the standard expectation texts ("a boolean", "u8" ... "i64",
// "f64", "a string"). Integers are exact: an integer of the wrong sign or out of range fails
// with "invalid value: integer `N`, expected u16"; a fraction, an exponent or a number beyond
// both 64-bit ranges (read as a float) fails with "invalid type: floating point `x`, ...".

#include <cstdint>
#include <string>
#include <string_view>

#include "base/record/source.hpp"

namespace velmarin::record {

Result<bool> read_bool(Source& s);
Result<std::uint64_t> read_unsigned(Source& s, std::uint64_t max, std::string_view expected);
Result<std::int64_t> read_signed(Source& s, std::int64_t min, std::int64_t max,
                                 std::string_view expected);
// Any number; "f64" unless another expectation is named ("f32").
Result<double> read_double(Source& s, std::string_view expected = "f64");
Result<void> read_string(Source& s, std::string& out);

}  // namespace velmarin::record
