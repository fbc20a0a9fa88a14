#pragma once

// Errors of the relay client, each a plain record around the variant of its cases. The display text
// is what logs and the application show; the diagnostic form (base::debug) names the variants and,
// unlike the display text, includes the payloads of foreign failures:
//
//   RelayError{RelayError::MqttError{RelayMqttError::ConnectionFailed{"no route"}}}
//     display     MQTT error: Connection failed: no route
//     diagnostic  MqttError(ConnectionFailed("no route"))

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "base/debug_form.hpp"
#include "base/display_formatter.hpp"

namespace velmarin::relay {

// A failure of the MQTT client library's connection: its result code and text.
struct MqttConnectionError {
  int code = 0;
  std::string message;

  std::string to_string() const { return message; }
  friend std::string debug_form(const MqttConnectionError& e, base::debug::Style style);
};

// The client's own MQTT-level failures.
class RelayMqttError {
 public:
  struct ClientNotInitialized {};
  struct ConnectionFailed {
    std::string message;
  };
  struct InvalidStorageId {};
  struct PublishTimeout {
    std::uint64_t secs = 0;
  };
  struct PayloadTooLarge {
    std::uint64_t size = 0;
    std::uint64_t max = 0;
  };
  using Variant = std::variant<ClientNotInitialized, ConnectionFailed, InvalidStorageId,
                               PublishTimeout, PayloadTooLarge>;

  Variant value;

  std::string_view variant_name() const;
  std::string to_string() const;
  friend std::string debug_form(const RelayMqttError& error, base::debug::Style style);
};

// Encoding and decoding of relay messages. The codec's own failure text is kept for the
// diagnostic form only.
class SerializationError {
 public:
  struct EncodeFailed {
    std::string message;
  };
  struct DecodeFailed {
    std::string message;
  };
  struct FormatError {};
  using Variant = std::variant<EncodeFailed, DecodeFailed, FormatError>;

  Variant value;

  std::string_view variant_name() const;
  std::string to_string() const;
  friend std::string debug_form(const SerializationError& error, base::debug::Style style);
};

// Ids and kinds in relay messages that do not convert to their values.
class ConversionError {
 public:
  struct HexParseError {
    std::string message;
  };
  struct UuidParseError {
    std::string message;
  };
  struct InvalidFileId {};
  struct InvalidDeviceId {};
  struct InvalidMessageId {};
  struct InvalidMessageKind {};
  struct UnsupportedFileType {};
  using Variant = std::variant<HexParseError, UuidParseError, InvalidFileId, InvalidDeviceId,
                               InvalidMessageId, InvalidMessageKind, UnsupportedFileType>;

  Variant value;

  std::string_view variant_name() const;
  std::string to_string() const;
  friend std::string debug_form(const ConversionError& error, base::debug::Style style);
};

// Every failure of the relay client.
class RelayError {
 public:
  struct MqttError {
    RelayMqttError error;
  };
  struct ConnectionError {
    MqttConnectionError error;
  };
  struct SerializationError {
    relay::SerializationError error;
  };
  struct ConversionError {
    relay::ConversionError error;
  };
  struct OperationTimeout {};
  struct ClientAlreadyRunning {};
  using Variant = std::variant<MqttError, ConnectionError, SerializationError, ConversionError,
                               OperationTimeout, ClientAlreadyRunning>;

  Variant value;

  std::string_view variant_name() const;
  std::string to_string() const;
  friend std::string debug_form(const RelayError& error, base::debug::Style style);
};

}  // namespace velmarin::relay

template <>
struct fmt::formatter<velmarin::relay::RelayMqttError>
    : velmarin::base::DisplayFormatter<velmarin::relay::RelayMqttError> {};
template <>
struct fmt::formatter<velmarin::relay::SerializationError>
    : velmarin::base::DisplayFormatter<velmarin::relay::SerializationError> {};
template <>
struct fmt::formatter<velmarin::relay::ConversionError>
    : velmarin::base::DisplayFormatter<velmarin::relay::ConversionError> {};
template <>
struct fmt::formatter<velmarin::relay::RelayError>
    : velmarin::base::DisplayFormatter<velmarin::relay::RelayError> {};
