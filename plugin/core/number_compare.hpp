#pragma once

// Exact comparison of numbers of different kinds (u64, i64, f64) by their mathematical values:
// an integer is never rounded to a float to be compared.

#include <compare>

#include "base/record/source.hpp"

namespace velmarin::plugin {

std::partial_ordering compare_numbers(const record::Number& a, const record::Number& b) noexcept;

}  // namespace velmarin::plugin
