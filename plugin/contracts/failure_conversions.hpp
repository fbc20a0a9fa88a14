#pragma once

// Failures of remote services, language models and I/O turned into the plugin system's
// `Failure`, so every operation reports the same code, message, retry flag and details for the
// same cause; and the text of a call tree that cannot take more bytes.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "plugin/core/failure.hpp"

namespace velmarin::plugin::contracts {

namespace llm_error {
struct Remote {
  ProviderFailure failure;
};
struct ContextTooLong {};
struct CapabilityMissing {
  std::string capability;
};
struct UnsupportedCombination {};
struct ModelUnavailable {
  std::string model;
};
struct EndpointNotFound {
  std::string model;
};
struct OutputInvalid {};
}  // namespace llm_error

using LlmError =
    std::variant<llm_error::Remote, llm_error::ContextTooLong, llm_error::CapabilityMissing,
                 llm_error::UnsupportedCombination, llm_error::ModelUnavailable,
                 llm_error::EndpointNotFound, llm_error::OutputInvalid>;

Failure into_failure(const LlmError& error);

// An I/O error as plugin operations meet it: a stream an operation feeds reports the
// operation's own failure inside it. Interrupted errors are the ones readers retry.
struct OperationIoError {
  enum class Kind : std::uint8_t { Other, Interrupted };
  Kind kind = Kind::Other;
  std::string message;
  std::optional<Failure> failure;

  std::string to_string() const;
};

// The carried failure unchanged, else `execution_failed` with the error's text.
Failure from_io_error(const OperationIoError& error);

// "the call tree cannot hold {asked} bytes more ({unheld} unheld)".
std::string call_tree_full_text(std::uint64_t asked, std::uint64_t unheld);

}  // namespace velmarin::plugin::contracts
