#pragma once

// The one text form of a 64-bit float used by writers and by error messages: the shortest
// digits that read back to the same value, positional for moderate exponents ("100.0",
// "0.001234"), with an exponent otherwise ("1e21", "1.5e-7"); "NaN", "inf", "-inf" for values
// that are not finite (writers put null there instead).

#include <string>

namespace velmarin::record {

void append_double(std::string& out, double value);

// The same for a 32-bit float, with the shortest digits that read back to the same float.
void append_float(std::string& out, float value);

inline std::string double_text(double value) {
  std::string s;
  append_double(s, value);
  return s;
}

}  // namespace velmarin::record
