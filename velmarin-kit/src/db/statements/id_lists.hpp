#pragma once

// Id lists as the history statements take them: repeats removed (first occurrence kept, in
// order) and at most 900 ids bound in one statement, a longer list taken in chunks of 900.

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace velmarin::kit::db {

inline constexpr std::size_t kMaxIdsPerStatement = 900;

// Removes repeated texts in place, keeping the first occurrence of each and their order.
void dedup_strings(std::vector<std::string>& ids);

// A de-duplicated copy of `ids`.
std::vector<std::string> deduplicated(std::span<const std::string> ids);

// Calls `f(chunk)` for consecutive chunks of at most kMaxIdsPerStatement ids, in order, and
// stops at the first chunk whose result is an error, returning it. `f` returns
// std::expected<void, E>; an empty list makes no call.
template <class F>
auto for_each_id_chunk(std::span<const std::string> ids, F&& f) -> decltype(f(ids)) {
  for (std::size_t at = 0; at < ids.size(); at += kMaxIdsPerStatement) {
    const std::size_t n = std::min(kMaxIdsPerStatement, ids.size() - at);
    if (auto r = f(ids.subspan(at, n)); !r) return r;
  }
  return {};
}

}  // namespace velmarin::kit::db
