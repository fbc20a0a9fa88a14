#pragma once

// The answer of an HTTP request made through the host, as the plugin-facing HTTP client hands
// it over, and its body read as one JSON value.

#include <expected>
#include <variant>

#include <nlohmann/json.hpp>

#include "plugin/core/failure.hpp"
#include "plugin/core/payload.hpp"

namespace velmarin::plugin::contracts {

struct HttpResponse {
  std::variant<InlineBytes, BlobHandle> body;

  // Null for an empty body; one JSON value with blanks around it (nesting at most 127 levels)
  // else `deserialization_failed`; a body in a blob is `invalid_input`, nothing read.
  std::expected<nlohmann::json, Failure> json() const;
};

}  // namespace velmarin::plugin::contracts
