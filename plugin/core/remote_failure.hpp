#pragma once

// The failure a remote service reports: an error code and a message. Its readers take the code
// by its variant name ("Timeout", never "timeout" or a number), the way a code stands inside a
// contract value; a named code must be a unit variant.

#include <string>
#include <string_view>

#include "base/record/record.hpp"
#include "plugin/core/failure.hpp"

namespace velmarin::plugin {

struct RemoteFailure {
  ErrorCode code = ErrorCode::Unknown;
  std::string message;
  friend bool operator==(const RemoteFailure&, const RemoteFailure&) = default;
};

// The code a variant name stands for, or "unknown variant `{}`, expected one of `Unknown`, ...".
record::Result<ErrorCode> error_code_from_variant(std::string_view name);

// An ErrorCode read and written as its variant name ("enum ErrorCode" in refusals).
struct ErrorCodeVariant {
  record::Result<void> read(record::Source& s, ErrorCode& out) const;
  record::WriteResult write(record::Writer& w, ErrorCode code) const;
};

constexpr auto json_form(record::tag<RemoteFailure>) {
  using namespace record;
  return record_form<RemoteFailure>("RemoteFailure",
                                    field("code", &RemoteFailure::code).with(ErrorCodeVariant{}),
                                    field("message", &RemoteFailure::message));
}

}  // namespace velmarin::plugin
