#include "plugin/core/remote_observe.hpp"

#include <array>

#include "base/record/record.hpp"
#include "plugin/core/typed.hpp"

namespace velmarin::plugin {
namespace {

using E = PortValueError;

struct PendingRecord {
  std::optional<std::uint32_t> check_after_ms;
};

constexpr auto json_form(record::tag<PendingRecord>) {
  using namespace record;
  return record_form<PendingRecord>(
      "Pending", field("check_after_ms", &PendingRecord::check_after_ms).or_default());
}

// The type a variant's payload was built under.
TypeNode payload_type(const VariantShape& shape) {
  if (const auto* n = std::get_if<shape::Newtype>(&shape)) return n->inner;
  if (const auto* s = std::get_if<shape::Struct>(&shape)) return node::Struct{s->fields, true};
  if (const auto* t = std::get_if<shape::Tuple>(&shape)) return node::Tuple{t->items};
  return node::Unit{};
}

template <class T>
std::expected<T, PortValueError> decode(ContractValue value, const TypeNode& type) {
  auto read = typed::decode<T>(std::move(value), type);
  if (!read) return std::unexpected(std::move(read.error()).into_port_value_error());
  return std::move(*read);
}

}  // namespace

std::expected<Observed, PortValueError> read_observed(ContractValue answer,
                                                      const TypeNode& declared,
                                                      const TypeNode& response) {
  const auto* e = declared.get_if<node::Enum>();
  auto* value = std::get_if<cv::Enum>(&answer.value());
  if (!e || !value || value->variant_idx >= e->variants.size()) {
    return std::unexpected(E::HostType{std::string(typed::kShapeError)});
  }
  const VariantNode& variant = e->variants[value->variant_idx];
  ContractValue payload = std::move(*value->payload);
  if (variant.name == "Pending") {
    auto pending = decode<PendingRecord>(std::move(payload), payload_type(variant.shape));
    if (!pending) return std::unexpected(std::move(pending.error()));
    return observed::Pending{pending->check_after_ms};
  }
  if (variant.name == "Done") {
    const auto* inner = std::get_if<shape::Newtype>(&variant.shape);
    const ShapeHash expected = shape_hash(response);
    if (!inner || shape_hash(inner->inner) != expected) return std::unexpected(E::WrongShape{});
    return observed::Done{PortValue{std::move(payload), expected}};
  }
  if (variant.name == "Failed") {
    auto failure = decode<RemoteFailure>(std::move(payload), payload_type(variant.shape));
    if (!failure) return std::unexpected(std::move(failure.error()));
    return observed::Failed{std::move(*failure)};
  }
  if (variant.name == "CancelledRemotely") return observed::CancelledRemotely{};
  static constexpr std::array<std::string_view, 4> kNames = {"Pending", "Done", "Failed",
                                                             "CancelledRemotely"};
  return std::unexpected(
      E::HostType{record::Error::unknown_variant(variant.name, kNames).message()});
}

}  // namespace velmarin::plugin
