#pragma once

// The row records that this store's statements load: one field per selected column, in
// select-list order, each of the column's kind (stores/sql/row_reader.hpp says how kinds read).

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace velmarin::collections {

// `entries` of the collections store.
struct EntryRow {
  std::string id;
  std::string name;
  std::int32_t type = 0;
  std::int64_t created_at = 0;
  std::int64_t updated_at = 0;
  std::int64_t version = 0;
  std::optional<std::int64_t> deleted_at;

  static constexpr auto fields() {
    using R = EntryRow;
    return std::tuple{&R::id,         &R::name,    &R::type,      &R::created_at,
                      &R::updated_at, &R::version, &R::deleted_at};
  }
  friend bool operator==(const EntryRow&, const EntryRow&) = default;
};

// `folders` of the collections store.
struct FolderRow {
  std::string id;
  std::optional<std::string> color;
  std::int32_t marker_kind = 0;
  std::optional<std::string> marker_value;
  std::int32_t position = 0;
  std::int64_t updated_at = 0;
  std::int64_t version = 0;
  std::optional<std::int64_t> deleted_at;

  static constexpr auto fields() {
    using R = FolderRow;
    return std::tuple{&R::id,       &R::color,      &R::marker_kind, &R::marker_value,
                      &R::position, &R::updated_at, &R::version,     &R::deleted_at};
  }
  friend bool operator==(const FolderRow&, const FolderRow&) = default;
};

// `folder_items` of the collections store.
struct FolderItemRow {
  std::string folder_id;
  std::string item_id;
  std::int64_t created_at = 0;
  std::int32_t position = 0;

  static constexpr auto fields() {
    using R = FolderItemRow;
    return std::tuple{&R::folder_id, &R::item_id, &R::created_at, &R::position};
  }
  friend bool operator==(const FolderItemRow&, const FolderItemRow&) = default;
};

// `collection_folder_heads` of the collections store.
struct CollectionFolderHeadRow {
  std::string folder_id;
  std::string name;
  std::int64_t created_at = 0;
  std::int32_t marker_kind = 0;
  std::optional<std::string> marker_value;
  std::int32_t position = 0;
  std::int32_t state = 0;
  std::string revision;

  static constexpr auto fields() {
    using R = CollectionFolderHeadRow;
    return std::tuple{&R::folder_id,    &R::name,     &R::created_at, &R::marker_kind,
                      &R::marker_value, &R::position, &R::state,      &R::revision};
  }
  friend bool operator==(const CollectionFolderHeadRow&, const CollectionFolderHeadRow&) = default;
};

}  // namespace velmarin::collections
