#include "plugin/core/typed_data_host.hpp"

#include <limits>

#include "base/expected.hpp"

namespace velmarin::plugin {
namespace {

constexpr std::uint64_t kTypedDataRecordBytes = 112;

std::expected<InputValue, PortValueError> hash_to_host(const ContentHash& hash,
                                                       BudgetSerializer ctx) {
  if (const auto* computed = std::get_if<ComputedHash>(&hash)) {
    auto map = VELMARIN_TRY(begin_map(ctx, 3));
    VELMARIN_TRY(map.kind_entry("computed"));
    VELMARIN_TRY(map.text_entry("algo", name(computed->algo)));
    VELMARIN_TRY(map.text_entry("hex", computed->hex));
    return std::move(map).finish();
  }
  auto map = VELMARIN_TRY(begin_map(ctx, 1));
  VELMARIN_TRY(map.kind_entry("unknown"));
  return std::move(map).finish();
}

std::expected<InputValue, PortValueError> blob_to_host(const BlobHandle& blob,
                                                       BudgetSerializer ctx) {
  auto map = VELMARIN_TRY(begin_map(ctx, 4));
  VELMARIN_TRY(map.text_entry("id", blob.id));
  VELMARIN_TRY(map.key("size"));
  VELMARIN_TRY(map.value(VELMARIN_TRY(map.values().alloc_node_value(blob.size))));
  VELMARIN_TRY(map.key("name"));
  auto name = blob.name ? map.values().alloc_text(*blob.name) : map.values().charge_node();
  VELMARIN_TRY(map.value(VELMARIN_TRY(std::move(name))));
  VELMARIN_TRY(map.key("hash"));
  VELMARIN_TRY(map.value(VELMARIN_TRY(hash_to_host(blob.hash, map.values()))));
  return std::move(map).finish();
}

// The one-entry wrapper {bytes: ...} or {blob: ...}.
std::expected<InputValue, PortValueError> content_to_host(const DataContent& content,
                                                          BudgetSerializer ctx) {
  auto wrapper = VELMARIN_TRY(begin_map(ctx, 1));
  if (const auto* bytes = std::get_if<InlineBytes>(&content)) {
    VELMARIN_TRY(wrapper.key("bytes"));
    VELMARIN_TRY(wrapper.value(VELMARIN_TRY(wrapper.values().alloc_node_bytes(*bytes))));
  } else {
    VELMARIN_TRY(wrapper.key("blob"));
    const auto& blob = std::get<BlobHandle>(content);
    VELMARIN_TRY(wrapper.value(VELMARIN_TRY(blob_to_host(blob, wrapper.values()))));
  }
  return std::move(wrapper).finish();
}

}  // namespace

std::expected<InputValue, PortValueError> typed_data_to_host(const TypedData& data,
                                                             BudgetSerializer ctx) {
  auto map = VELMARIN_TRY(begin_map(ctx, 2));
  VELMARIN_TRY(map.text_entry("uti", data.uti));
  VELMARIN_TRY(map.key("content"));
  VELMARIN_TRY(map.value(VELMARIN_TRY(content_to_host(data.content, map.values()))));
  return std::move(map).finish();
}

HostBudget presentation_budget() {
  constexpr auto kAll = std::numeric_limits<std::uint64_t>::max();
  return HostBudget{64, kAll, kAll, kAll};
}

std::uint64_t typed_data_host_size(const TypedData& data) {
  std::uint64_t n = kTypedDataRecordBytes + data.uti.capacity();
  if (const auto* bytes = data.inline_bytes()) return n + bytes->capacity();
  const auto& blob = *data.blob();
  n += blob.id.capacity();
  if (blob.name) n += blob.name->capacity();
  if (const auto* h = std::get_if<ComputedHash>(&blob.hash)) n += h->hex.capacity();
  return n;
}

}  // namespace velmarin::plugin
