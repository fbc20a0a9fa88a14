#include "plugin/core/operation_cache.hpp"

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

#include <fmt/format.h>

#include "third_party/blake3/blake3_hash.hpp"

namespace velmarin::plugin::operation {
namespace {

using Map = std::map<OperationKey, const ContractIr*>;

struct ProcessCache {
  std::mutex mutex;
  Map contracts;
};

// Never destroyed: stored contracts stay valid while any thread still runs.
ProcessCache& process_cache() {
  static ProcessCache* const cache = new ProcessCache();
  return *cache;
}

thread_local Map thread_cache;
thread_local std::vector<OperationKey> in_progress;

const ContractIr* find(Map& map, const OperationKey& key) {
  const auto it = map.find(key);
  return it == map.end() ? nullptr : it->second;
}

}  // namespace

OperationKey OperationKey::of(std::string_view id, std::uint32_t version) {
  const std::uint8_t v[4] = {std::uint8_t(version), std::uint8_t(version >> 8),
                             std::uint8_t(version >> 16), std::uint8_t(version >> 24)};
  blake3::Hasher hasher;
  hasher.update(id).update(std::span<const std::uint8_t>(v, sizeof v));
  const auto digest = hasher.finalize();
  OperationKey key;
  std::copy_n(digest.begin(), key.bytes.size(), key.bytes.begin());
  return key;
}

std::expected<const ContractIr*, std::string> cached_port_ir(OperationKey key, std::string_view id,
                                                             const ContractBuilder& build) {
  if (const ContractIr* hit = find(thread_cache, key)) return hit;
  ProcessCache& shared = process_cache();
  {
    std::lock_guard lock(shared.mutex);
    if (const ContractIr* hit = find(shared.contracts, key)) {
      thread_cache.emplace(key, hit);
      return hit;
    }
  }
  if (std::find(in_progress.begin(), in_progress.end(), key) != in_progress.end()) {
    return std::unexpected(
        fmt::format("the contract of `{}` reads itself while it is being built", id));
  }
  in_progress.push_back(key);
  auto built = build();
  in_progress.erase(std::find(in_progress.begin(), in_progress.end(), key));
  if (!built) return std::unexpected(std::move(built.error()));

  const ContractIr* stored = nullptr;
  {
    std::lock_guard lock(shared.mutex);
    if (const ContractIr* other = find(shared.contracts, key)) {
      stored = other;  // another thread entered it first: its contract is the one
    } else {
      stored = new ContractIr(std::move(*built));
      shared.contracts.emplace(key, stored);
    }
  }
  thread_cache.emplace(key, stored);
  return stored;
}

std::size_t process_cache_size() {
  ProcessCache& shared = process_cache();
  std::lock_guard lock(shared.mutex);
  return shared.contracts.size();
}

}  // namespace velmarin::plugin::operation
