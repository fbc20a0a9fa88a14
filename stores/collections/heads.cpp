#include "stores/collections/heads.hpp"

#include <fmt/format.h>

#include <array>
#include <utility>

#include "base/debug_form.hpp"
#include "stores/collections/collections_error.hpp"
#include "stores/collections/row_conversion.hpp"
#include "stores/collections/rows.hpp"
#include "stores/collections/tables.hpp"
#include "stores/sql/sql.hpp"

namespace velmarin::collections::v2 {
namespace q = velmarin::sql;

namespace tables {
// The other two head tables; their statements belong to this store alone.
namespace entry_heads {
inline constexpr q::Table table{"collection_entry_heads"};
inline constexpr q::Column id = table.column("id", q::SqlType::Text);
inline constexpr q::Column name = table.column("name", q::SqlType::Text);
inline constexpr q::Column created_at = table.column("created_at", q::SqlType::BigInt);
inline constexpr q::Column state = table.column("state", q::SqlType::Integer);
inline constexpr q::Column revision = table.column("revision", q::SqlType::Text);
inline constexpr std::array all{id, name, created_at, state, revision};
}  // namespace entry_heads

namespace membership_heads {
inline constexpr q::Table table{"collection_membership_heads"};
inline constexpr q::Column item_id = table.column("item_id", q::SqlType::Text);
inline constexpr q::Column state = table.column("state", q::SqlType::Integer);
inline constexpr q::Column folder_id = table.column("folder_id", q::SqlType::NullableText);
inline constexpr q::Column position = table.column("position", q::SqlType::Integer);
inline constexpr q::Column revision = table.column("revision", q::SqlType::Text);
inline constexpr std::array all{item_id, state, folder_id, position, revision};
}  // namespace membership_heads
}  // namespace tables

namespace {

namespace fh = velmarin::collections::tables::collection_folder_heads;
namespace eh = tables::entry_heads;
namespace mh = tables::membership_heads;

std::expected<HeadState, database::QueryError> head_state(std::int32_t stored) {
  if (stored == 0) return HeadState::Active;
  if (stored == 1) return HeadState::Deleted;
  return std::unexpected(row_conversion_error(fmt::format("invalid v2 head state {}", stored)));
}

std::expected<Revision, database::QueryError> revision_of(const std::string& text) {
  auto revision = deserialize_revision(text);
  if (!revision) return std::unexpected(row_conversion_error(std::move(revision).error()));
  return std::move(*revision);
}

std::expected<FolderMarker, database::QueryError> marker_of(std::int32_t kind,
                                                            std::optional<std::string> value) {
  if (kind == 0 && !value) return NoMarker{};
  if (kind == 1 && value) return ColorMarker{std::move(*value)};
  if (kind == 2 && value) return GlyphMarker{std::move(*value)};
  return std::unexpected(row_conversion_error(
      fmt::format("invalid marker columns: kind={}, value={}", kind,
                  value ? "Some(" + base::debug::quoted(*value) + ")" : std::string("None"))));
}

}  // namespace

std::expected<EntryHead, database::QueryError> decode_entry_head_row(EntryHeadRow row) {
  auto state = head_state(row.state);
  if (!state) return std::unexpected(std::move(state).error());
  auto revision = revision_of(row.revision);
  if (!revision) return std::unexpected(std::move(revision).error());
  return EntryHead{std::move(row.id), std::move(row.name), row.created_at, *state,
                   std::move(*revision)};
}

std::expected<FolderHead, database::QueryError> decode_folder_head_row(
    velmarin::collections::CollectionFolderHeadRow row) {
  auto marker = marker_of(row.marker_kind, std::move(row.marker_value));
  if (!marker) return std::unexpected(std::move(marker).error());
  if (auto valid = validate_folder_marker(*marker); !valid) {
    const CollectionsError rule = CollectionsError::InvalidMarker{std::move(valid).error()};
    return std::unexpected(
        row_conversion_error("invalid persisted v2 marker: " + rule.to_string()));
  }
  auto state = head_state(row.state);
  if (!state) return std::unexpected(std::move(state).error());
  auto revision = revision_of(row.revision);
  if (!revision) return std::unexpected(std::move(revision).error());
  return FolderHead{std::move(row.folder_id), std::move(row.name), row.created_at,
                    std::move(*marker),       row.position,        *state,
                    std::move(*revision)};
}

std::expected<MembershipHead, database::QueryError> decode_membership_head_row(
    MembershipHeadRow row) {
  MembershipState state;
  if (row.state == 0) {
    state = MembershipState::Attached;
  } else if (row.state == 1) {
    state = MembershipState::Detached;
  } else {
    return std::unexpected(
        row_conversion_error(fmt::format("invalid v2 membership state {}", row.state)));
  }
  auto revision = revision_of(row.revision);
  if (!revision) return std::unexpected(std::move(revision).error());
  const bool placed = row.folder_id && row.position;
  const bool unplaced = !row.folder_id && !row.position;
  if (state == MembershipState::Attached ? !placed : !unplaced) {
    const CollectionsError rule = CollectionsError::InvalidV2State{
        "membership " + row.item_id + " has inconsistent state/folder/position"};
    return std::unexpected(row_conversion_error(rule.to_string()));
  }
  return MembershipHead{std::move(row.item_id), state, std::move(row.folder_id), row.position,
                        std::move(*revision)};
}

std::expected<std::vector<FolderHead>, database::QueryError> load_all_folder_heads(
    database::Connection& conn) {
  static const q::Shape kFolders{
      q::select(fh::all).from(fh::table).order_by({q::asc(fh::folder_id)}).render()};
  return load_converted<velmarin::collections::CollectionFolderHeadRow>(conn, kFolders,
                                                                        decode_folder_head_row);
}

std::expected<AllHeads, database::QueryError> load_heads(database::Connection& conn) {
  static const q::Shape kEntries{
      q::select(eh::all).from(eh::table).order_by({q::asc(eh::id)}).render()};
  static const q::Shape kMemberships{
      q::select(mh::all).from(mh::table).order_by({q::asc(mh::item_id)}).render()};
  AllHeads heads;
  auto entries = load_converted<EntryHeadRow>(conn, kEntries, decode_entry_head_row);
  if (!entries) return std::unexpected(std::move(entries).error());
  heads.entries = std::move(*entries);
  auto folders = load_all_folder_heads(conn);
  if (!folders) return std::unexpected(std::move(folders).error());
  heads.folders = std::move(*folders);
  auto memberships =
      load_converted<MembershipHeadRow>(conn, kMemberships, decode_membership_head_row);
  if (!memberships) return std::unexpected(std::move(memberships).error());
  heads.memberships = std::move(*memberships);
  return heads;
}

boost::asio::awaitable<std::expected<AllHeads, database::DatabaseError>> load_active_state(
    database::Database db) {
  auto work = [](database::Connection& conn) { return load_heads(conn); };
  return db.read(std::move(work));
}

}  // namespace velmarin::collections::v2
