#include "relay/relay_error.hpp"

#include <array>

#include <fmt/format.h>

namespace velmarin::relay {
namespace {

namespace debug = base::debug;

// A case that holds only a text prints as Name("text"); a case without data as its name.
template <class Case>
std::string text_case_form(std::string_view name, const Case& c, debug::Style style) {
  if constexpr (requires { c.message; }) {
    return debug::Tuple(style, name).item(c.message).finish();
  } else {
    return std::string(name);
  }
}

}  // namespace

std::string debug_form(const MqttConnectionError& e, debug::Style style) {
  return debug::Record(style, "MqttConnectionError")
      .field("code", e.code)
      .field("message", e.message)
      .finish();
}

// RelayMqttError

std::string RelayMqttError::to_string() const {
  return std::visit(
      [](const auto& c) -> std::string {
        using C = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<C, ClientNotInitialized>) {
          return "ClientNotInitialized";
        } else if constexpr (std::is_same_v<C, ConnectionFailed>) {
          return "Connection failed: " + c.message;
        } else if constexpr (std::is_same_v<C, InvalidStorageId>) {
          return "Invalid storage ID";
        } else if constexpr (std::is_same_v<C, PublishTimeout>) {
          return fmt::format("Publish timed out after {}s waiting for the send queue", c.secs);
        } else {
          return fmt::format("Payload too large: {} bytes exceeds limit {}", c.size, c.max);
        }
      },
      value);
}

std::string debug_form(const RelayMqttError& error, debug::Style style) {
  const std::string_view name = error.variant_name();
  return std::visit(
      [&](const auto& c) -> std::string {
        using C = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<C, RelayMqttError::PublishTimeout>) {
          return debug::Record(style, name).field("secs", c.secs).finish();
        } else if constexpr (std::is_same_v<C, RelayMqttError::PayloadTooLarge>) {
          return debug::Record(style, name).field("size", c.size).field("max", c.max).finish();
        } else {
          return text_case_form(name, c, style);
        }
      },
      error.value);
}

// SerializationError

std::string SerializationError::to_string() const {
  static constexpr std::array<std::string_view, 3> kTexts = {"Encode failed", "Decode failed",
                                                             "Invalid format"};
  return std::string(kTexts[value.index()]);
}

std::string debug_form(const SerializationError& error, debug::Style style) {
  return std::visit([&](const auto& c) { return text_case_form(error.variant_name(), c, style); },
                    error.value);
}

// ConversionError

std::string ConversionError::to_string() const {
  static constexpr std::array<std::string_view, 7> kTexts = {
      "Hex parse failed",   "UUID parse failed",    "Invalid file ID",      "Invalid device ID",
      "Invalid message ID", "Invalid message kind", "Unsupported file type"};
  return std::string(kTexts[value.index()]);
}

std::string debug_form(const ConversionError& error, debug::Style style) {
  return std::visit([&](const auto& c) { return text_case_form(error.variant_name(), c, style); },
                    error.value);
}

// RelayError

std::string RelayError::to_string() const {
  return std::visit(
      [](const auto& c) -> std::string {
        using C = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<C, MqttError>) {
          return "MQTT error: " + c.error.to_string();
        } else if constexpr (std::is_same_v<C, ConnectionError>) {
          return "Connection error";  // the client's own failure shows in the diagnostic form
        } else if constexpr (std::is_same_v<C, SerializationError>) {
          return "Serialization error: " + c.error.to_string();
        } else if constexpr (std::is_same_v<C, ConversionError>) {
          return "Conversion error: " + c.error.to_string();
        } else if constexpr (std::is_same_v<C, OperationTimeout>) {
          return "Operation timeout";
        } else {
          return "Client already running";
        }
      },
      value);
}

std::string debug_form(const RelayError& error, debug::Style style) {
  const std::string_view name = error.variant_name();
  return std::visit(
      [&](const auto& c) -> std::string {
        if constexpr (requires { c.error; }) {
          return debug::Tuple(style, name).item(c.error).finish();
        } else {
          return std::string(name);
        }
      },
      error.value);
}

}  // namespace velmarin::relay
