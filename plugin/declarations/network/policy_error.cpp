#include "plugin/declarations/network/policy_error.hpp"

#include <fmt/format.h>

#include "plugin/core/overloaded.hpp"

namespace velmarin::plugin::declarations::network {

std::string HostError::to_string() const {
  return std::visit(
      Overloaded{
          [](const NotAHost& e) { return fmt::format("`{}` is not a host: {}", e.text, e.reason); },
          [](const Normalizer& e) { return e.message; },
          [](const IpAddress& e) {
            return fmt::format(
                "`{}` is an IP address, not a host name: match IP literals with `cidr` in a rule "
                "without `host`",
                e.text);
          },
          [](const NotNormal& e) {
            return fmt::format("`{}` is the host name `{}`: write it that way", e.text, e.normal);
          },
      },
      value());
}

std::string RuleError::to_string() const {
  return std::visit(
      Overloaded{
          [](const Read& e) { return e.message; },
          [](const ListTooLong& e) {
            return fmt::format("`{}` lists {} values, at most 64", e.key, e.count);
          },
          [](const Host& e) { return "`host`: " + e.error.to_string(); },
          [](const LlmEndpoint&) {
            return std::string(
                "`operation = \"llm\"` is the Host's model endpoint, which only the Host's policy "
                "names");
          },
          [](const OcrEndpoint&) {
            return std::string(
                "`operation = \"ocr\"` is the Host's OCR endpoint, which only the Host's policy "
                "names");
          },
          [](const MethodOutsideHttp&) {
            return std::string("`method` is for `operation = \"http.request\"` only");
          },
          [](const WildcardBeyondPublic& e) {
            return fmt::format(
                "`{}` names hosts by wildcard (`subdomains_of` or `any`), which reaches public "
                "addresses only: write `address = \"public\"` and no `cidr`, and reach a "
                "non-public host by naming it exactly",
                e.shown);
          },
          [](const LiteralWithoutRange& e) {
            return fmt::format(
                "`{}` has no `host`, so it matches IP literals only: write the `cidr` it reaches, "
                "an `address` class, or both",
                e.shown);
          },
          [](const SpansWithoutAddress& e) {
            return fmt::format(
                "`{}` may reach public and non-public addresses: write `address = \"public\"`, or "
                "name the host exactly and write its non-public class",
                e.shown);
          },
      },
      value());
}

std::string NetworkPolicyError::to_string() const {
  return std::visit(
      Overloaded{
          [](const NotAnArray&) {
            return std::string(
                "network rules are an array of tables: write each one as a `[[...network]]` "
                "table");
          },
          [](const TooMany& e) {
            return fmt::format("{} network rules: a policy holds at most 256", e.count);
          },
          [](const Rule& e) {
            return fmt::format("network rule {}: {}", e.number, e.error.to_string());
          },
          [](const CapabilityNeedsRule& e) {
            return fmt::format(
                "capability `{}` needs a network rule allowing it: add a rule with `operation = "
                "\"{}\"` and the hosts it reaches",
                e.capability, e.operation);
          },
          [](const RuleNeedsCapability& e) {
            return fmt::format(
                "network rule {} is for `operation = \"{}\"`, which needs {} declared in "
                "`capabilities`",
                e.number, e.operation,
                e.operation == "mcp" ? "`mcp.list_tools` or `mcp.call_tool`" : "`net.http`");
          },
      },
      value());
}

}  // namespace velmarin::plugin::declarations::network
