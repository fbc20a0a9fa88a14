#include "plugin/codec/typed_payload.hpp"

#include "base/expected.hpp"
#include "base/record/record.hpp"
#include "plugin/codec/port_values.hpp"
#include "plugin/core/typed_data_host.hpp"

namespace velmarin::plugin::codec {
namespace {

std::unexpected<Failure> refuse(ErrorCode code, std::string message) {
  return std::unexpected(Failure(code, std::move(message), false));
}

std::unexpected<Failure> no_form() {
  return refuse(ErrorCode::InvalidInput,
                "the port's type has no payload form under its type identifier");
}

const PortIr& port_of(const ContractIr& contract, PortSide side) {
  return side == PortSide::Request ? contract.req() : contract.resp();
}

PayloadItem fresh(TypedData data) {
  InputData made = InputData::make(std::move(data));
  return PayloadItem{std::move(made.id), std::move(made.data), {}};
}

}  // namespace

PayloadForm payload_form(const PortIr& port) {
  if (port.uti == "public.json") return PayloadForm::Json;
  switch (port.type.kind()) {
    case TypeKind::String:
      return PayloadForm::Text;
    case TypeKind::Bytes:
      return PayloadForm::Bytes;
    case TypeKind::Resource:
      if (port.type.get_if<node::Resource>()->resource_kind == kTypedDataKind) {
        return PayloadForm::TypedData;
      }
      return PayloadForm::None;
    default:
      return PayloadForm::None;
  }
}

std::expected<std::optional<PayloadItem>, Failure> payload_from_port_value(
    const ContractIr& contract, PortSide side, const std::optional<PortValue>& value) {
  if (!value) return std::nullopt;
  const PortIr& port = port_of(contract, side);
  const ContractValue& node = value->value;
  auto wrong_form = [] {
    return refuse(ErrorCode::InvalidOutput, "the value is not of its port's form");
  };
  switch (payload_form(port)) {
    case PayloadForm::Json: {
      const PortIndex index = side == PortSide::Request ? PortIndex::Request : PortIndex::Response;
      auto text = encode_port_json(contract, index, *value);
      if (!text) return refuse(ErrorCode::InvalidOutput, text.error().to_string());
      return fresh(TypedData{"public.json", InlineBytes(text->begin(), text->end())});
    }
    case PayloadForm::Text: {
      const auto* s = node.get_if<std::string>();
      if (!s) return wrong_form();
      return fresh(TypedData{port.uti, InlineBytes(s->begin(), s->end())});
    }
    case PayloadForm::Bytes: {
      const auto* b = node.get_if<std::vector<std::uint8_t>>();
      if (!b) return wrong_form();
      return fresh(TypedData{port.uti, *b});
    }
    case PayloadForm::TypedData: {
      const auto* r = node.get_if<cv::Resource>();
      if (!r || !r->handle) return wrong_form();
      // The payload is shared with the value that holds it, so it is copied out.
      return fresh(r->handle->data);
    }
    case PayloadForm::None:
      break;
  }
  return no_form();
}

std::expected<std::optional<PortValue>, Failure> port_value_from_payload(
    const ContractIr& contract, PortSide side, std::optional<TypedData> payload,
    HostBudget& budget) {
  const PortIr& port = port_of(contract, side);
  const PayloadForm form = payload_form(port);
  if (form == PayloadForm::None) return no_form();
  if (!payload) {
    if (port.presence == Presence::Optional) return std::nullopt;
    return std::unexpected(PortValueError(PortValueError::MissingRequiredPort{}).into_failure());
  }
  std::optional<InputValue> value;
  if (form == PayloadForm::TypedData) {
    // Built on a copy: a payload that does not fit the budget costs the caller nothing.
    HostBudget copy = budget;
    auto host = typed_data_to_host(*payload, BudgetSerializer{&copy});
    if (!host) return std::unexpected(host.error().into_failure());
    auto converted = port_from_dynamic(contract, side, std::move(*host), copy);
    if (!converted) return std::unexpected(converted.error().into_failure());
    budget = copy;
    return std::move(*converted);
  }
  auto bytes = payload::into_bytes(std::move(*payload));
  if (!bytes) return std::unexpected(std::move(bytes.error()));
  switch (form) {
    case PayloadForm::Json: {
      auto read = read_json_payload(*bytes);
      if (!read) return refuse(ErrorCode::InvalidInput, read.error().to_string());
      value = std::move(*read);
      break;
    }
    case PayloadForm::Text:
      value = InputValue::text(std::string(bytes->begin(), bytes->end()));
      break;
    default:
      value = InputValue::bytes(std::move(*bytes));
      break;
  }
  auto converted = port_from_dynamic(contract, side, std::move(value), budget);
  if (!converted) return std::unexpected(converted.error().into_failure());
  return std::move(*converted);
}

record::Result<InputValue> read_json_payload(ByteView bytes) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  record::TextSource source(text);
  auto content = source.capture();
  if (!content) return std::unexpected(source.locate(std::move(content.error())));
  VELMARIN_TRY(source.finish());
  return input_from_content(*content);
}

}  // namespace velmarin::plugin::codec
