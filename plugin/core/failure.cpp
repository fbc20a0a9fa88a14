#include "plugin/core/failure.hpp"

#include <array>

#include "base/debug_form.hpp"

namespace velmarin::plugin {
namespace {

constexpr std::array<std::string_view, kErrorCodeCount> kWireNames = {
    "unknown",
    "invalid_input",
    "invalid_output",
    "initialization_failed",
    "execution_failed",
    "plugin_not_found",
    "plugin_load_failed",
    "plugin_lock_failed",
    "function_not_found",
    "permission_denied",
    "configuration_error",
    "timeout",
    "version_mismatch",
    "unsupported_uti_type",
    "resource_limit_exceeded",
    "network_error",
    "serialization_failed",
    "deserialization_failed",
};

constexpr std::array<std::string_view, kErrorCodeCount> kVariantNames = {
    "Unknown",
    "InvalidInput",
    "InvalidOutput",
    "InitializationFailed",
    "ExecutionFailed",
    "PluginNotFound",
    "PluginLoadFailed",
    "PluginLockFailed",
    "FunctionNotFound",
    "PermissionDenied",
    "ConfigurationError",
    "Timeout",
    "VersionMismatch",
    "UnsupportedUtiType",
    "ResourceLimitExceeded",
    "NetworkError",
    "SerializationFailed",
    "DeserializationFailed",
};

constexpr std::array<std::string_view, 4> kExecutionNames = {"not_started", "accepted", "unknown",
                                                             "completed"};

std::optional<ErrorCode> find_code(const std::array<std::string_view, kErrorCodeCount>& names,
                                   std::string_view text) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == text) return static_cast<ErrorCode>(i);
  }
  return std::nullopt;
}

struct ProviderRow {
  ErrorCode code;
  bool retryable;
  std::string_view message;
  std::string_view recognition_message;
};

constexpr std::array<ProviderRow, 7> kProviderRows = {{
    {ErrorCode::ConfigurationError, false, "the service is not set up",
     "text recognition is not set up"},
    {ErrorCode::ConfigurationError, false, "the provider refused the Host's credentials",
     "the recognition provider refused the Host's credentials"},
    {ErrorCode::ResourceLimitExceeded, true, "the provider is limiting requests",
     "the recognition provider is limiting requests"},
    {ErrorCode::PermissionDenied, false, "only local providers may serve this call",
     "only on-device recognition may serve this call"},
    {ErrorCode::ResourceLimitExceeded, false, "today's remote use has reached its cap",
     "the recognition quota is exhausted"},
    {ErrorCode::NetworkError, true, "the provider is unavailable",
     "the recognition provider is unavailable"},
    {ErrorCode::Timeout, false, "the provider did not answer in time",
     "the recognition provider did not answer in time"},
}};

}  // namespace

std::string_view name(ErrorCode code) noexcept { return base::debug::enum_name(code, kWireNames); }

std::string_view variant_name(ErrorCode code) noexcept {
  return base::debug::enum_name(code, kVariantNames);
}

std::optional<ErrorCode> error_code_from_name(std::string_view wire_name) noexcept {
  return find_code(kWireNames, wire_name);
}

std::optional<ErrorCode> error_code_from_variant_name(std::string_view variant) noexcept {
  return find_code(kVariantNames, variant);
}

std::optional<ErrorCode> error_code_from_number(std::uint64_t number) noexcept {
  if (number >= kErrorCodeCount) return std::nullopt;
  return static_cast<ErrorCode>(number);
}

std::string_view name(ExecutionState state) noexcept {
  return base::debug::enum_name(state, kExecutionNames);
}

Failure Failure::with_detail(std::string_view key, nlohmann::json value) && {
  details.insert_or_assign(std::string(key), std::move(value));
  return std::move(*this);
}

std::optional<ExecutionState> Failure::execution() const {
  auto it = details.find("execution");
  if (it == details.end() || !it->second.is_string()) return std::nullopt;
  const auto& text = it->second.get_ref<const std::string&>();
  for (std::size_t i = 0; i < kExecutionNames.size(); ++i) {
    if (kExecutionNames[i] == text) return static_cast<ExecutionState>(i);
  }
  return std::nullopt;
}

Failure Failure::with_execution(ExecutionState state) && {
  if (execution() == ExecutionState::Completed) state = ExecutionState::Completed;
  return std::move(*this).with_detail("execution", std::string(name(state)));
}

Failure with_execution(Failure failure, ExecutionState state) {
  return std::move(failure).with_execution(state);
}

std::string Failure::to_string() const { return fmt::format("{}: {}", name(code), message); }

std::string Failure::debug_form() const {
  std::string details_text = "{";
  bool first = true;
  for (const auto& [key, value] : details) {
    details_text += first ? "" : ", ";
    first = false;
    details_text += base::debug::quoted(key) + ": " + value.dump();
  }
  details_text += "}";
  return base::debug::Record(base::debug::Style::Plain, "PluginError")
      .printed_field("code", variant_name(code))
      .field("message", message)
      .printed_field("details", details_text)
      .field("retryable", retryable)
      .finish();
}

Failure invalid_input(std::string message) {
  return Failure(ErrorCode::InvalidInput, std::move(message))
      .with_detail("kind", "invalid_input")
      .with_execution(ExecutionState::NotStarted);
}

Failure image_not_recognized() {
  return Failure(ErrorCode::InvalidInput, "the image cannot be recognized")
      .with_detail("kind", "invalid_input");
}

Failure port_presence_failure(PortStage stage, std::string message) {
  if (stage == PortStage::Input) {
    return Failure(ErrorCode::InvalidInput, std::move(message))
        .with_detail("phase", "input_validation")
        .with_execution(ExecutionState::NotStarted);
  }
  return Failure(ErrorCode::InvalidOutput, std::move(message))
      .with_detail("phase", "output_delivery")
      .with_detail("automatic_retry", false)
      .with_execution(ExecutionState::Completed);
}

Failure call_exited() {
  return Failure(ErrorCode::ExecutionFailed, "the call has exited")
      .with_detail("kind", "closed")
      .with_execution(ExecutionState::NotStarted);
}

std::string_view name(ProviderFailure::Kind kind) noexcept {
  static constexpr std::array<std::string_view, 7> kNames = {
      "needs_setup",    "auth_failed",          "rate_limited",     "remote_disabled",
      "quota_exceeded", "provider_unavailable", "deadline_exceeded"};
  return base::debug::enum_name(kind, kNames);
}

std::string_view name(ProviderFailure::DisabledReason reason) noexcept {
  static constexpr std::array<std::string_view, 2> kNames = {"local_only", "no_network"};
  return base::debug::enum_name(reason, kNames);
}

Failure ProviderFailure::into_failure() const {
  const auto& row = kProviderRows[static_cast<std::size_t>(kind)];
  Failure f = Failure(row.code, std::string(row.message), row.retryable)
                  .with_detail("kind", std::string(name(kind)));
  if (kind == Kind::RateLimited && retry_after_ms) {
    f = std::move(f).with_detail("retry_after_ms", *retry_after_ms);
  }
  if (kind == Kind::RemoteDisabled) {
    f = std::move(f).with_detail("reason", std::string(name(reason)));
  }
  return f;
}

Failure ProviderFailure::into_recognition_failure() const {
  Failure f = into_failure();
  f.message = std::string(kProviderRows[static_cast<std::size_t>(kind)].recognition_message);
  return f;
}

}  // namespace velmarin::plugin
