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
#include "base/error_holder.hpp"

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
  struct ClientNotInitialized {
    VELMARIN_CASE(ClientNotInitialized);
  };
  struct ConnectionFailed {
    VELMARIN_CASE(ConnectionFailed);
    std::string message;
  };
  struct InvalidStorageId {
    VELMARIN_CASE(InvalidStorageId);
  };
  struct PublishTimeout {
    VELMARIN_CASE(PublishTimeout);
    std::uint64_t secs = 0;
  };
  struct PayloadTooLarge {
    VELMARIN_CASE(PayloadTooLarge);
    std::uint64_t size = 0;
    std::uint64_t max = 0;
  };
  using Variant = std::variant<ClientNotInitialized, ConnectionFailed, InvalidStorageId,
                               PublishTimeout, PayloadTooLarge>;

  Variant value;

  std::string_view variant_name() const { return base::case_name(value); }
  std::string to_string() const;
  friend std::string debug_form(const RelayMqttError& error, base::debug::Style style);
};

// Encoding and decoding of relay messages. The codec's own failure text is kept for the
// diagnostic form only.
class SerializationError {
 public:
  struct EncodeFailed {
    VELMARIN_CASE(EncodeFailed);
    std::string message;
  };
  struct DecodeFailed {
    VELMARIN_CASE(DecodeFailed);
    std::string message;
  };
  struct FormatError {
    VELMARIN_CASE(FormatError);
  };
  using Variant = std::variant<EncodeFailed, DecodeFailed, FormatError>;

  Variant value;

  std::string_view variant_name() const { return base::case_name(value); }
  std::string to_string() const;
  friend std::string debug_form(const SerializationError& error, base::debug::Style style);
};

// Ids and kinds in relay messages that do not convert to their values.
class ConversionError {
 public:
  struct HexParseError {
    VELMARIN_CASE(HexParseError);
    std::string message;
  };
  struct UuidParseError {
    VELMARIN_CASE(UuidParseError);
    std::string message;
  };
  struct InvalidFileId {
    VELMARIN_CASE(InvalidFileId);
  };
  struct InvalidDeviceId {
    VELMARIN_CASE(InvalidDeviceId);
  };
  struct InvalidMessageId {
    VELMARIN_CASE(InvalidMessageId);
  };
  struct InvalidMessageKind {
    VELMARIN_CASE(InvalidMessageKind);
  };
  struct UnsupportedFileType {
    VELMARIN_CASE(UnsupportedFileType);
  };
  using Variant = std::variant<HexParseError, UuidParseError, InvalidFileId, InvalidDeviceId,
                               InvalidMessageId, InvalidMessageKind, UnsupportedFileType>;

  Variant value;

  std::string_view variant_name() const { return base::case_name(value); }
  std::string to_string() const;
  friend std::string debug_form(const ConversionError& error, base::debug::Style style);
};

// Every failure of the relay client.
class RelayError {
 public:
  struct MqttError {
    VELMARIN_CASE(MqttError);
    RelayMqttError error;
  };
  struct ConnectionError {
    VELMARIN_CASE(ConnectionError);
    MqttConnectionError error;
  };
  struct SerializationError {
    VELMARIN_CASE(SerializationError);
    relay::SerializationError error;
  };
  struct ConversionError {
    VELMARIN_CASE(ConversionError);
    relay::ConversionError error;
  };
  struct OperationTimeout {
    VELMARIN_CASE(OperationTimeout);
  };
  struct ClientAlreadyRunning {
    VELMARIN_CASE(ClientAlreadyRunning);
  };
  using Variant = std::variant<MqttError, ConnectionError, SerializationError, ConversionError,
                               OperationTimeout, ClientAlreadyRunning>;

  Variant value;

  std::string_view variant_name() const { return base::case_name(value); }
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
