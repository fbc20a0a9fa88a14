#pragma once

// The replicated heads of "collections.db": one row per entry, folder and folder membership,
// each with its state and revision, and the read of all of them at once.

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "stores/collections/folder_marker.hpp"
#include "stores/collections/revision.hpp"
#include "stores/collections/rows.hpp"
#include "stores/database/database.hpp"

namespace velmarin::collections::v2 {

enum class HeadState : std::int32_t { Active = 0, Deleted = 1 };
enum class MembershipState : std::int32_t { Attached = 0, Detached = 1 };

struct EntryHead {
  std::string id;
  std::string name;
  std::int64_t created_at = 0;
  HeadState state = HeadState::Active;
  Revision revision;

  friend bool operator==(const EntryHead&, const EntryHead&) = default;
};

struct FolderHead {
  std::string folder_id;
  std::string name;
  std::int64_t created_at = 0;
  FolderMarker marker;
  std::int32_t position = 0;
  HeadState state = HeadState::Active;
  Revision revision;

  friend bool operator==(const FolderHead&, const FolderHead&) = default;
};

// Attached exactly when both `folder_id` and `position` are present.
struct MembershipHead {
  std::string item_id;
  MembershipState state = MembershipState::Detached;
  std::optional<std::string> folder_id;
  std::optional<std::int32_t> position;
  Revision revision;

  friend bool operator==(const MembershipHead&, const MembershipHead&) = default;
};

// Rows of `collection_entry_heads` and `collection_membership_heads`, columns in table order.
struct EntryHeadRow {
  std::string id;
  std::string name;
  std::int64_t created_at = 0;
  std::int32_t state = 0;
  std::string revision;

  static constexpr auto fields() {
    using R = EntryHeadRow;
    return std::tuple{&R::id, &R::name, &R::created_at, &R::state, &R::revision};
  }
};

struct MembershipHeadRow {
  std::string item_id;
  std::int32_t state = 0;
  std::optional<std::string> folder_id;
  std::optional<std::int32_t> position;
  std::string revision;

  static constexpr auto fields() {
    using R = MembershipHeadRow;
    return std::tuple{&R::item_id, &R::state, &R::folder_id, &R::position, &R::revision};
  }
};

// Each list ordered by its key, byte-wise; every state is included, deleted and detached
// heads as well.
struct AllHeads {
  std::vector<EntryHead> entries;
  std::vector<FolderHead> folders;
  std::vector<MembershipHead> memberships;

  friend bool operator==(const AllHeads&, const AllHeads&) = default;
};

// Row conversions. A row that breaks a rule fails as a row-reading error carrying the
// rule's message alone ("invalid v2 head state 2", "invalid marker columns: kind=0,
// value=Some(\"x\")", ...), which the store's callers show after "Database error: ".
std::expected<EntryHead, database::QueryError> decode_entry_head_row(EntryHeadRow row);
std::expected<FolderHead, database::QueryError> decode_folder_head_row(
    velmarin::collections::CollectionFolderHeadRow row);
std::expected<MembershipHead, database::QueryError> decode_membership_head_row(
    MembershipHeadRow row);

// Every folder head, ordered by folder id.
std::expected<std::vector<FolderHead>, database::QueryError> load_all_folder_heads(
    database::Connection& conn);

// Reads the three head tables in the order entries, folders, memberships, each whole before
// its rows are converted. The first failing statement, unreadable row or rejected row ends
// the read; nothing read so far is returned with the failure. Runs on the caller's
// connection, inside its transaction when it has one.
std::expected<AllHeads, database::QueryError> load_heads(database::Connection& conn);

// load_heads as one read of the store on a pooled connection, without a transaction.
boost::asio::awaitable<std::expected<AllHeads, database::DatabaseError>> load_active_state(
    database::Database db);

}  // namespace velmarin::collections::v2
