#pragma once

// The refusals of a network list, nested as its author reads them: the list's message
// ("network rule 2: ..."), the rule's message, and inside it a host's message.

#include <cstdint>
#include <string>
#include <variant>

#include "base/display_formatter.hpp"
#include "base/error_holder.hpp"

namespace velmarin::plugin::declarations::network {

struct HostErrorCases {
  struct NotAHost {
    std::string text;
    std::string reason;
  };
  // The host-name normaliser's refusal, unchanged.
  struct Normalizer {
    std::string message;
  };
  struct IpAddress {
    std::string text;
  };
  struct NotNormal {
    std::string text;
    std::string normal;
  };
  using Variant = std::variant<NotAHost, Normalizer, IpAddress, NotNormal>;
};

class HostError : public base::ErrorHolder<HostErrorCases> {
 public:
  using ErrorHolder::ErrorHolder;
  std::string to_string() const;
};

struct RuleErrorCases {
  // The reading message, trailing blanks removed.
  struct Read {
    std::string message;
  };
  struct ListTooLong {
    std::string key;
    std::size_t count = 0;
  };
  struct Host {
    HostError error;
  };
  struct LlmEndpoint {};
  struct OcrEndpoint {};
  struct MethodOutsideHttp {};
  struct WildcardBeyondPublic {
    std::string shown;
  };
  struct LiteralWithoutRange {
    std::string shown;
  };
  struct SpansWithoutAddress {
    std::string shown;
  };
  using Variant = std::variant<Read, ListTooLong, Host, LlmEndpoint, OcrEndpoint, MethodOutsideHttp,
                               WildcardBeyondPublic, LiteralWithoutRange, SpansWithoutAddress>;
};

class RuleError : public base::ErrorHolder<RuleErrorCases> {
 public:
  using ErrorHolder::ErrorHolder;
  std::string to_string() const;
};

struct NetworkPolicyErrorCases {
  struct NotAnArray {};
  struct TooMany {
    std::size_t count = 0;
  };
  struct Rule {
    std::size_t number = 0;  // from 1
    RuleError error;
  };
  struct CapabilityNeedsRule {
    std::string capability;
    std::string operation;
  };
  struct RuleNeedsCapability {
    std::size_t number = 0;
    std::string operation;
  };
  using Variant = std::variant<NotAnArray, TooMany, Rule, CapabilityNeedsRule, RuleNeedsCapability>;
};

class NetworkPolicyError : public base::ErrorHolder<NetworkPolicyErrorCases> {
 public:
  using ErrorHolder::ErrorHolder;
  std::string to_string() const;
};

}  // namespace velmarin::plugin::declarations::network

template <>
struct fmt::formatter<velmarin::plugin::declarations::network::HostError>
    : velmarin::base::DisplayFormatter<velmarin::plugin::declarations::network::HostError> {};
template <>
struct fmt::formatter<velmarin::plugin::declarations::network::RuleError>
    : velmarin::base::DisplayFormatter<velmarin::plugin::declarations::network::RuleError> {};
template <>
struct fmt::formatter<velmarin::plugin::declarations::network::NetworkPolicyError>
    : velmarin::base::DisplayFormatter<
          velmarin::plugin::declarations::network::NetworkPolicyError> {};
