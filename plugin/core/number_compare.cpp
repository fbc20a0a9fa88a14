#include "plugin/core/number_compare.hpp"

#include <cmath>
#include <cstdint>

namespace velmarin::plugin {
namespace {

using Kind = record::Number::Kind;

constexpr double kTwo64 = 18446744073709551616.0;
constexpr double kTwo63 = 9223372036854775808.0;

std::partial_ordering compare_u64_f64(std::uint64_t n, double d) noexcept {
  if (std::isnan(d)) return std::partial_ordering::unordered;
  if (d < 0) return std::partial_ordering::greater;
  if (d >= kTwo64) return std::partial_ordering::less;
  const double whole = std::trunc(d);
  const auto w = static_cast<std::uint64_t>(whole);
  if (n != w) return n < w ? std::partial_ordering::less : std::partial_ordering::greater;
  return 0.0 <=> (d - whole);
}

std::partial_ordering compare_i64_f64(std::int64_t n, double d) noexcept {
  if (std::isnan(d)) return std::partial_ordering::unordered;
  if (d < -kTwo63) return std::partial_ordering::greater;
  if (d >= kTwo63) return std::partial_ordering::less;
  const double whole = std::trunc(d);
  const auto w = static_cast<std::int64_t>(whole);
  if (n != w) return n < w ? std::partial_ordering::less : std::partial_ordering::greater;
  return 0.0 <=> (d - whole);
}

std::partial_ordering compare_u64_i64(std::uint64_t u, std::int64_t i) noexcept {
  if (i < 0) return std::partial_ordering::greater;
  return u <=> static_cast<std::uint64_t>(i);
}

std::partial_ordering flip(std::partial_ordering o) noexcept { return 0 <=> o; }

}  // namespace

std::partial_ordering compare_numbers(const record::Number& a, const record::Number& b) noexcept {
  switch (a.kind) {
    case Kind::u64:
      switch (b.kind) {
        case Kind::u64:
          return a.u <=> b.u;
        case Kind::i64:
          return compare_u64_i64(a.u, b.i);
        case Kind::f64:
          return compare_u64_f64(a.u, b.f);
      }
      break;
    case Kind::i64:
      switch (b.kind) {
        case Kind::u64:
          return flip(compare_u64_i64(b.u, a.i));
        case Kind::i64:
          return a.i <=> b.i;
        case Kind::f64:
          return compare_i64_f64(a.i, b.f);
      }
      break;
    case Kind::f64:
      switch (b.kind) {
        case Kind::u64:
          return flip(compare_u64_f64(b.u, a.f));
        case Kind::i64:
          return flip(compare_i64_f64(b.i, a.f));
        case Kind::f64:
          return a.f <=> b.f;
      }
      break;
  }
  return std::partial_ordering::unordered;
}

}  // namespace velmarin::plugin
