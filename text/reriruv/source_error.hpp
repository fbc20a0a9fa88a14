#pragma once

// The failure of an expansion provider or of a clip source behind one.

#include <string>
#include <variant>

#include "base/boxed_error.hpp"
#include "base/debug_form.hpp"
#include "base/display_formatter.hpp"
#include "base/error_holder.hpp"

namespace velmarin::reriruv {

struct SourceError {
  // A provider built from a function failed with that function's own error.
  struct ResolverError {
    VELMARIN_CASE(ResolverError);
    base::BoxedError error;
  };
  struct FetchFailed {
    VELMARIN_CASE(FetchFailed);
    std::string message;
  };
  struct KeyNotFound {
    VELMARIN_CASE(KeyNotFound);
    std::string message;  // the key that was asked for
  };
  struct SourceUnavailable {
    VELMARIN_CASE(SourceUnavailable);
    std::string message;
  };
  struct Custom {
    VELMARIN_CASE(Custom);
    std::string message;
  };
  std::variant<ResolverError, FetchFailed, KeyNotFound, SourceUnavailable, Custom> value;

  // "Resolver error: ", "Fetch failed: ", "Key not found: ", "Source unavailable: " or
  // "Other: " followed by what the case carries.
  std::string to_string() const;
  // The function's error of ResolverError; nothing for the other cases.
  const base::BoxedError* cause() const;
};

std::string debug_form(const SourceError& error, base::debug::Style style);

}  // namespace velmarin::reriruv

template <>
struct fmt::formatter<velmarin::reriruv::SourceError>
    : velmarin::base::DisplayFormatter<velmarin::reriruv::SourceError> {};
