#pragma once

// The row records that this store's statements load: one field per selected column, in
// select-list order, each of the column's kind (stores/sql/row_reader.hpp says how kinds read).

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace velmarin::patterns {

// `pattern_rules` of the patterns store.
struct PatternRuleRow {
  std::int32_t id = 0;
  std::string pattern;
  std::string key_id;
  std::optional<std::string> description;
  std::int64_t created_at = 0;
  std::int64_t updated_at = 0;
  bool is_active = false;
  std::int64_t version = 0;
  std::optional<std::int64_t> deleted_at;

  static constexpr auto fields() {
    using R = PatternRuleRow;
    return std::tuple{&R::id,         &R::pattern,   &R::key_id,  &R::description, &R::created_at,
                      &R::updated_at, &R::is_active, &R::version, &R::deleted_at};
  }
  friend bool operator==(const PatternRuleRow&, const PatternRuleRow&) = default;
};

// `reriruv_alias_slot_heads` of the patterns store.
struct AliasSlotHeadRow {
  std::string key_id;
  std::int32_t state = 0;
  std::optional<std::string> pattern;
  std::optional<std::string> description;
  std::string revision;

  static constexpr auto fields() {
    using R = AliasSlotHeadRow;
    return std::tuple{&R::key_id, &R::state, &R::pattern, &R::description, &R::revision};
  }
  friend bool operator==(const AliasSlotHeadRow&, const AliasSlotHeadRow&) = default;
};

}  // namespace velmarin::patterns
