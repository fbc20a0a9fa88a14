#include "text/reriruv/source_error.hpp"

#include <array>
#include <string_view>

#include "base/variant_error.hpp"

namespace velmarin::reriruv {
namespace {

// The user-facing prefixes are phrases, not the case names.
constexpr std::array<std::string_view, 5> kPrefixes = {
    "Resolver error", "Fetch failed", "Key not found", "Source unavailable", "Other"};

}  // namespace

std::string SourceError::to_string() const {
  return base::variant_error::display(value, kPrefixes);
}

const base::BoxedError* SourceError::cause() const {
  const auto* resolver = std::get_if<ResolverError>(&value);
  return resolver ? &resolver->error : nullptr;
}

std::string debug_form(const SourceError& error, base::debug::Style style) {
  return base::variant_error::printed(error.value, style);
}

}  // namespace velmarin::reriruv
