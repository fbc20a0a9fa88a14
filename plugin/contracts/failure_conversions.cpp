#include "plugin/contracts/failure_conversions.hpp"

#include <array>

#include <fmt/format.h>

#include "plugin/core/overloaded.hpp"

namespace velmarin::plugin::contracts {
namespace {

Failure plain(ErrorCode code, std::string message, std::string_view kind) {
  return Failure(code, std::move(message)).with_detail("kind", std::string(kind));
}

}  // namespace

Failure into_failure(const LlmError& error) {
  static constexpr std::array<std::string_view, 7> kRemoteWords = {
      "the AI service is not set up",         "the AI provider refused the Host's credentials",
      "the AI provider is limiting requests", "only local models may answer this call",
      "the AI usage quota is exhausted",      "the AI provider is unavailable",
      "the model did not answer in time"};
  return std::visit(
      Overloaded{
          [](const llm_error::Remote& e) {
            Failure f = e.failure.into_failure();
            f.message = std::string(kRemoteWords[static_cast<std::size_t>(e.failure.kind)]);
            return f;
          },
          [](const llm_error::ContextTooLong&) {
            return plain(ErrorCode::InvalidInput, "the conversation is too long for the model",
                         "context_too_long");
          },
          [](const llm_error::CapabilityMissing& e) {
            return plain(ErrorCode::ConfigurationError,
                         "no configured model can do what the call requires", "capability_missing")
                .with_detail("capability", e.capability);
          },
          [](const llm_error::UnsupportedCombination&) {
            return plain(ErrorCode::InvalidInput,
                         "no configured model supports this combination of options",
                         "unsupported_combination");
          },
          [](const llm_error::ModelUnavailable& e) {
            return plain(ErrorCode::ConfigurationError, "the AI provider has no such model",
                         "model_unavailable")
                .with_detail("model", e.model);
          },
          [](const llm_error::EndpointNotFound& e) {
            return plain(ErrorCode::ConfigurationError,
                         "the AI provider of the model is set up at a wrong address",
                         "endpoint_not_found")
                .with_detail("model", e.model);
          },
          [](const llm_error::OutputInvalid&) {
            return plain(ErrorCode::InvalidOutput,
                         "the model's answer does not match the output schema", "output_invalid");
          },
      },
      error);
}

std::string OperationIoError::to_string() const { return failure ? failure->to_string() : message; }

Failure from_io_error(const OperationIoError& error) {
  if (error.failure) return *error.failure;
  return Failure(ErrorCode::ExecutionFailed, error.to_string());
}

std::string call_tree_full_text(std::uint64_t asked, std::uint64_t unheld) {
  return fmt::format("the call tree cannot hold {} bytes more ({} unheld)", asked, unheld);
}

}  // namespace velmarin::plugin::contracts
