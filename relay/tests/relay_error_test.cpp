#include "relay/relay_error.hpp"

#include <gtest/gtest.h>

#include <string_view>

#include <fmt/format.h>

namespace velmarin::relay {
namespace {

using base::debug::Style;

struct Case {
  RelayError error;
  std::string_view display;
  std::string_view diagnostic;
};

TEST(RelayError, DisplayAndDiagnosticForms) {
  using M = RelayMqttError;
  using S = SerializationError;
  using C = ConversionError;
  const Case cases[] = {
      {{RelayError::MqttError{M{M::ClientNotInitialized{}}}},
       "MQTT error: ClientNotInitialized",
       "MqttError(ClientNotInitialized)"},
      {{RelayError::MqttError{M{M::ConnectionFailed{"invalid MQTT topic root"}}}},
       "MQTT error: Connection failed: invalid MQTT topic root",
       R"(MqttError(ConnectionFailed("invalid MQTT topic root")))"},
      {{RelayError::MqttError{M{M::InvalidStorageId{}}}},
       "MQTT error: Invalid storage ID",
       "MqttError(InvalidStorageId)"},
      {{RelayError::MqttError{M{M::PublishTimeout{5}}}},
       "MQTT error: Publish timed out after 5s waiting for the send queue",
       "MqttError(PublishTimeout { secs: 5 })"},
      {{RelayError::MqttError{M{M::PayloadTooLarge{10, 5}}}},
       "MQTT error: Payload too large: 10 bytes exceeds limit 5",
       "MqttError(PayloadTooLarge { size: 10, max: 5 })"},
      {{RelayError::ConnectionError{MqttConnectionError{7, "The connection was lost."}}},
       "Connection error",
       R"(ConnectionError(MqttConnectionError { code: 7, message: "The connection was lost." }))"},
      {{RelayError::SerializationError{S{S::EncodeFailed{"field 3 too long"}}}},
       "Serialization error: Encode failed",
       R"(SerializationError(EncodeFailed("field 3 too long")))"},
      {{RelayError::SerializationError{S{S::DecodeFailed{"truncated"}}}},
       "Serialization error: Decode failed",
       R"(SerializationError(DecodeFailed("truncated")))"},
      {{RelayError::SerializationError{S{S::FormatError{}}}},
       "Serialization error: Invalid format",
       "SerializationError(FormatError)"},
      {{RelayError::ConversionError{C{C::HexParseError{"odd length"}}}},
       "Conversion error: Hex parse failed",
       R"(ConversionError(HexParseError("odd length")))"},
      {{RelayError::ConversionError{C{C::UuidParseError{"bad group"}}}},
       "Conversion error: UUID parse failed",
       R"(ConversionError(UuidParseError("bad group")))"},
      {{RelayError::ConversionError{C{C::InvalidFileId{}}}},
       "Conversion error: Invalid file ID",
       "ConversionError(InvalidFileId)"},
      {{RelayError::ConversionError{C{C::InvalidDeviceId{}}}},
       "Conversion error: Invalid device ID",
       "ConversionError(InvalidDeviceId)"},
      {{RelayError::ConversionError{C{C::InvalidMessageId{}}}},
       "Conversion error: Invalid message ID",
       "ConversionError(InvalidMessageId)"},
      {{RelayError::ConversionError{C{C::InvalidMessageKind{}}}},
       "Conversion error: Invalid message kind",
       "ConversionError(InvalidMessageKind)"},
      {{RelayError::ConversionError{C{C::UnsupportedFileType{}}}},
       "Conversion error: Unsupported file type",
       "ConversionError(UnsupportedFileType)"},
      {{RelayError::OperationTimeout{}}, "Operation timeout", "OperationTimeout"},
      {{RelayError::ClientAlreadyRunning{}}, "Client already running", "ClientAlreadyRunning"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.error.to_string(), c.display);
    EXPECT_EQ(fmt::format("{}", c.error), c.display);
    EXPECT_EQ(base::debug::form(c.error, Style::Plain), c.diagnostic) << c.display;
  }
}

TEST(RelayError, ClientErrorFormsOnTheirOwn) {
  const RelayMqttError too_large{RelayMqttError::PayloadTooLarge{10, 5}};
  EXPECT_EQ(base::debug::form(too_large, Style::Plain), "PayloadTooLarge { size: 10, max: 5 }");
  EXPECT_EQ(base::debug::form(too_large, Style::Pretty),
            "PayloadTooLarge {\n    size: 10,\n    max: 5,\n}");
  const RelayMqttError failed{RelayMqttError::ConnectionFailed{"x"}};
  EXPECT_EQ(base::debug::form(failed, Style::Pretty), "ConnectionFailed(\n    \"x\",\n)");
  EXPECT_EQ(
      base::debug::form(RelayMqttError{RelayMqttError::ClientNotInitialized{}}, Style::Pretty),
      "ClientNotInitialized");
}

TEST(RelayError, PrettyFormsNest) {
  const RelayError e{RelayError::MqttError{RelayMqttError{RelayMqttError::PublishTimeout{5}}}};
  EXPECT_EQ(base::debug::form(e, Style::Pretty),
            "MqttError(\n    PublishTimeout {\n        secs: 5,\n    },\n)");
  const RelayError timeout{RelayError::OperationTimeout{}};
  EXPECT_EQ(base::debug::form(timeout, Style::Pretty), "OperationTimeout");
}

}  // namespace
}  // namespace velmarin::relay
