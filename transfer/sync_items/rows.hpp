#pragma once

// The row records that this store's statements load: one field per selected column, in
// select-list order, each of the column's kind (stores/sql/row_reader.hpp says how kinds read).

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace velmarin::transfer::sync_items {

// `sync_items`, all columns.
struct SyncItemRow {
  std::string local_id;
  std::optional<std::string> cloud_id;
  std::int64_t created_at = 0;
  std::int64_t updated_at = 0;
  std::int32_t status = 0;
  bool is_deleted = false;
  std::optional<std::string> metadata;
  std::optional<std::string> item_type;
  std::int32_t retry_count = 0;

  static constexpr auto fields() {
    using R = SyncItemRow;
    return std::tuple{&R::local_id,   &R::cloud_id, &R::created_at, &R::updated_at, &R::status,
                      &R::is_deleted, &R::metadata, &R::item_type,  &R::retry_count};
  }
  friend bool operator==(const SyncItemRow&, const SyncItemRow&) = default;
};

}  // namespace velmarin::transfer::sync_items
