#include "velmarin-kit/src/db/statements/id_lists.hpp"

#include <string_view>
#include <unordered_set>

namespace velmarin::kit::db {

void dedup_strings(std::vector<std::string>& ids) {
  std::unordered_set<std::string_view> seen;
  seen.reserve(ids.size());
  std::size_t kept = 0;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    // Views point into the kept prefix, whose strings are never moved again.
    if (seen.contains(ids[i])) continue;
    if (kept != i) ids[kept] = std::move(ids[i]);
    seen.insert(ids[kept]);
    ++kept;
  }
  ids.resize(kept);
}

std::vector<std::string> deduplicated(std::span<const std::string> ids) {
  std::vector<std::string> out(ids.begin(), ids.end());
  dedup_strings(out);
  return out;
}

}  // namespace velmarin::kit::db
