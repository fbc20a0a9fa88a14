#include "plugin/core/port_presence.hpp"

#include <algorithm>
#include <string_view>

#include "plugin/core/uti.hpp"

namespace velmarin::plugin {
namespace {

std::unexpected<Failure> refused(PortStage stage, std::string_view message) {
  return std::unexpected(port_presence_failure(stage, std::string(message)));
}

constexpr std::string_view kMissing = "required port is missing its value";
constexpr std::string_view kAbsentGotValue = "absent port received a value";
constexpr std::string_view kNeedsRecord = "reference port requires an owned record";

std::expected<PortOutcome, Failure> by_reference(bool owned, PortStage stage) {
  if (owned) return PortOutcome::OwnedReference;
  if (stage == PortStage::Output) return PortOutcome::ReferenceFromValue;
  return refused(stage, kNeedsRecord);
}

std::expected<PortOutcome, Failure> without_value(DeclaredPresence presence, PortStage stage) {
  if (presence == DeclaredPresence::Required) return refused(stage, kMissing);
  return PortOutcome::NoValue;
}

bool is_json_null(const TypedData& data) {
  const auto* bytes = data.inline_bytes();
  if (!bytes || !uti::conforms_to(data.uti, "public.json")) return false;
  static constexpr std::string_view kNull = "null";
  return std::equal(bytes->begin(), bytes->end(), kNull.begin(), kNull.end());
}

}  // namespace

std::expected<PortOutcome, Failure> check_port_presence(bool by_ref, DeclaredPresence presence,
                                                        PortStage stage,
                                                        const ContractValue* value) {
  if (!value) return without_value(presence, stage);
  if (presence == DeclaredPresence::Absent) {
    if (value->get_if<cv::Unit>()) return PortOutcome::NoValue;
    return refused(stage, kAbsentGotValue);
  }
  if (!by_ref) return PortOutcome::ByValue;
  std::vector<const std::shared_ptr<const ResolvedResource>*> handles;
  contract_value::collect_handles(*value, handles);
  const bool owned = std::all_of(handles.begin(), handles.end(),
                                 [](const auto* h) { return *h && (*h)->data.blob() != nullptr; });
  return by_reference(owned, stage);
}

std::expected<PortOutcome, Failure> check_port_presence(bool by_ref, DeclaredPresence presence,
                                                        PortStage stage, const TypedData* value) {
  if (!value) return without_value(presence, stage);
  if (presence == DeclaredPresence::Absent) {
    if (is_json_null(*value)) return PortOutcome::NoValue;
    return refused(stage, kAbsentGotValue);
  }
  if (!by_ref) return PortOutcome::ByValue;
  return by_reference(value->blob() != nullptr, stage);
}

}  // namespace velmarin::plugin
