#pragma once

// How a plugin call fails: a stable code, a sentence, a retry flag and machine-readable
// details. Layers that pass a failure outwards record how far the call got with
// with_execution; a recorded "completed" is never taken back.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "base/display_formatter.hpp"

namespace velmarin::plugin {

// Numbered 0 to 17; the number is how a code is held and sent.
enum class ErrorCode : std::uint8_t {
  Unknown,
  InvalidInput,
  InvalidOutput,
  InitializationFailed,
  ExecutionFailed,
  PluginNotFound,
  PluginLoadFailed,
  PluginLockFailed,
  FunctionNotFound,
  PermissionDenied,
  ConfigurationError,
  Timeout,
  VersionMismatch,
  UnsupportedUtiType,
  ResourceLimitExceeded,
  NetworkError,
  SerializationFailed,
  DeserializationFailed,
};

inline constexpr std::size_t kErrorCodeCount = 18;

// "invalid_input", ... (the wire name).
std::string_view name(ErrorCode code) noexcept;
// "InvalidInput", ... (the name of the code as an enum variant inside a contract value).
std::string_view variant_name(ErrorCode code) noexcept;
std::optional<ErrorCode> error_code_from_name(std::string_view wire_name) noexcept;
std::optional<ErrorCode> error_code_from_variant_name(std::string_view variant) noexcept;
std::optional<ErrorCode> error_code_from_number(std::uint64_t number) noexcept;

enum class ExecutionState : std::uint8_t { NotStarted, Accepted, Unknown, Completed };

std::string_view name(ExecutionState state) noexcept;

// Details are held by key in byte order; the values are JSON.
using FailureDetails = std::map<std::string, nlohmann::json, std::less<>>;

struct Failure {
  ErrorCode code = ErrorCode::Unknown;
  std::string message;
  FailureDetails details;
  bool retryable = false;

  Failure() = default;
  Failure(ErrorCode c, std::string m, bool r = false)
      : code(c), message(std::move(m)), retryable(r) {}

  // Stores the value under the key, replacing an earlier one.
  Failure with_detail(std::string_view key, nlohmann::json value) &&;
  // Records how far the call got; a recorded "completed" stays.
  Failure with_execution(ExecutionState state) &&;
  // The state in the "execution" detail when it is exactly one of the four names.
  std::optional<ExecutionState> execution() const;

  // "permission_denied: denied".
  std::string to_string() const;
  // PluginError { code: PermissionDenied, message: "denied", details: {...}, retryable: false }
  std::string debug_form() const;

  friend bool operator==(const Failure&, const Failure&) = default;
};

Failure with_execution(Failure failure, ExecutionState state);

// A request refused before it ran.
Failure invalid_input(std::string message);
Failure image_not_recognized();

enum class PortStage : std::uint8_t { Input, Output };
Failure port_presence_failure(PortStage stage, std::string message);

// A call whose callee has exited before answering.
Failure call_exited();

// The failure of a remote model or recognition provider.
struct ProviderFailure {
  enum class Kind : std::uint8_t {
    NeedsSetup,
    AuthFailed,
    RateLimited,
    RemoteDisabled,
    QuotaExceeded,
    ProviderUnavailable,
    DeadlineExceeded,
  };
  enum class DisabledReason : std::uint8_t { LocalOnly, NoNetwork };

  Kind kind = Kind::NeedsSetup;
  std::optional<std::uint64_t> retry_after_ms;        // RateLimited only
  DisabledReason reason = DisabledReason::LocalOnly;  // RemoteDisabled only

  static ProviderFailure rate_limited(std::optional<std::uint64_t> after_ms) {
    return {Kind::RateLimited, after_ms, DisabledReason::LocalOnly};
  }
  static ProviderFailure remote_disabled(DisabledReason why) {
    return {Kind::RemoteDisabled, std::nullopt, why};
  }

  Failure into_failure() const;
  Failure into_recognition_failure() const;
};

std::string_view name(ProviderFailure::Kind kind) noexcept;
std::string_view name(ProviderFailure::DisabledReason reason) noexcept;

}  // namespace velmarin::plugin

template <>
struct fmt::formatter<velmarin::plugin::Failure>
    : velmarin::base::DisplayFormatter<velmarin::plugin::Failure> {};
template <>
struct fmt::formatter<velmarin::plugin::ErrorCode>
    : velmarin::base::NameFormatter<velmarin::plugin::ErrorCode> {};
