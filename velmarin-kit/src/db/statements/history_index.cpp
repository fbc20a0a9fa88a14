#include "velmarin-kit/src/db/statements/history_index.hpp"

#include <tuple>

#include "base/expected.hpp"
#include "stores/sql/sql.hpp"
#include "velmarin-kit/src/db/schema/rows.hpp"
#include "velmarin-kit/src/db/schema/tables.hpp"
#include "velmarin-kit/src/db/statements/id_lists.hpp"

namespace velmarin::kit::db {
namespace {

namespace q = velmarin::sql;
namespace hi = velmarin::kit::db::tables::history_index;
using q::SqlType;

const q::Value kIdSlot = q::slot(SqlType::Text);

// "SELECT <columns> FROM `history_index` WHERE (`history_index`.`id` = ?) LIMIT ?".
q::Shape by_id_shape(std::initializer_list<q::SelectItem> columns) {
  return q::Shape(
      q::select(columns).from(hi::table).where(q::eq(hi::id, kIdSlot)).limit(1).render());
}

template <class Row>
std::expected<std::optional<Row>, QueryError> read_by_id(Connection& conn, const q::Shape& shape,
                                                         std::string_view id) {
  return q::fetch_optional<Row>(conn, shape, {q::text(id), q::big_int(1)});
}

// "UPDATE `history_index` SET `<column>` = ? WHERE (`history_index`.`id` = ?)".
std::expected<std::int64_t, QueryError> update_one(Connection& conn, const q::Column& column,
                                                   const q::Value& value, std::string_view id) {
  auto st = q::update(hi::table).set(column, value).where(q::eq(hi::id, q::text(id))).render();
  if (!st) return std::unexpected(std::move(st).error());
  return q::execute(conn, *st);
}

HistoryIndexRow base_row(std::string id, std::string_view type, std::int64_t created_at,
                         std::int64_t updated_at, std::int64_t byte_size,
                         std::uint8_t sync_intent) {
  HistoryIndexRow row;
  row.id = std::move(id);
  row.type = type;
  row.created_at = created_at;
  row.updated_at = updated_at;
  row.byte_size = byte_size;
  row.sync_intent = static_cast<std::int16_t>(sync_intent);
  return row;
}

}  // namespace

HistoryIndexRow new_clip_index_row(std::string id, std::int64_t created_at, std::int64_t updated_at,
                                   std::optional<std::string> preview_type,
                                   std::optional<std::int64_t> pinned_at, ClipSourceIds sources,
                                   std::int64_t byte_size, std::uint8_t sync_intent) {
  HistoryIndexRow row =
      base_row(std::move(id), "clip", created_at, updated_at, byte_size, sync_intent);
  row.pinned_at = pinned_at;
  row.source_app_id = std::move(sources.app);
  row.source_site_id = std::move(sources.site);
  row.source_device_id = std::move(sources.device);
  row.source_sender_id = std::move(sources.sender);
  row.preview_type = std::move(preview_type);
  return row;
}

HistoryIndexRow new_doc_index_row(std::string id, std::int64_t created_at, std::int64_t updated_at,
                                  std::optional<std::int64_t> pinned_at,
                                  std::optional<std::string> preview_type, std::int64_t byte_size,
                                  std::uint8_t sync_intent) {
  HistoryIndexRow row =
      base_row(std::move(id), "doc", created_at, updated_at, byte_size, sync_intent);
  row.pinned_at = pinned_at;
  row.preview_type = std::move(preview_type);
  return row;
}

HistoryIndexRow new_template_index_row(std::string id, std::int64_t created_at,
                                       std::int64_t updated_at, std::int64_t byte_size,
                                       std::uint8_t sync_intent) {
  return base_row(std::move(id), "template", created_at, updated_at, byte_size, sync_intent);
}

std::expected<void, QueryError> upsert_history_index_row(Connection& conn, HistoryIndexRow row) {
  static const q::Shape kStored = by_id_shape({hi::sync_intent, hi::byte_size});
  using Stored = std::tuple<std::int16_t, std::int64_t>;
  const auto stored = VELMARIN_TRY(read_by_id<Stored>(conn, kStored, row.id));
  if (stored) {
    row.byte_size = std::get<1>(*stored);
    if (std::get<0>(*stored) == kSyncIntentManaged) row.sync_intent = kSyncIntentManaged;
  }
  const auto app = q::if_present(row.source_app_id, q::nullable_text);
  const auto site = q::if_present(row.source_site_id, q::nullable_text);
  const auto device = q::if_present(row.source_device_id, q::nullable_text);
  const auto sender = q::if_present(row.source_sender_id, q::nullable_text);
  const auto preview = q::if_present(row.preview_type, q::nullable_text);
  const auto pinned = q::if_present(row.pinned_at, q::nullable_big_int);
  const q::Value type = q::text(row.type);
  const q::Value created = q::big_int(row.created_at);
  const q::Value updated = q::big_int(row.updated_at);
  const q::Value size = q::big_int(row.byte_size);
  const q::Value intent = q::small_int(row.sync_intent);
  const q::Statement st =
      q::insert_into(hi::table)
          .value(hi::id, q::text(row.id))
          .value(hi::type, type)
          .value(hi::created_at, created)
          .value(hi::updated_at, updated)
          .value(hi::pinned_at, pinned)
          .value(hi::source_app_id, app)
          .value(hi::source_site_id, site)
          .value(hi::source_device_id, device)
          .value(hi::source_sender_id, sender)
          .value(hi::preview_type, preview)
          .value(hi::byte_size, size)
          .value(hi::sync_intent, intent)
          .on_conflict_do_update(
              {hi::id}, {q::set(hi::type, type), q::set(hi::created_at, created),
                         q::set(hi::updated_at, updated), q::set(hi::pinned_at, pinned),
                         q::set(hi::source_app_id, app), q::set(hi::source_site_id, site),
                         q::set(hi::source_device_id, device), q::set(hi::source_sender_id, sender),
                         q::set(hi::preview_type, preview), q::set(hi::byte_size, size),
                         q::set(hi::sync_intent, intent)})
          .render();
  VELMARIN_TRY(q::execute(conn, st));
  return {};
}

std::expected<void, QueryError> set_byte_size(Connection& conn, std::string_view id,
                                              std::int64_t byte_size) {
  VELMARIN_TRY(update_one(conn, hi::byte_size, q::big_int(byte_size), id));
  return {};
}

std::expected<void, QueryError> set_sync_intent_row(Connection& conn, std::string_view id,
                                                    std::uint8_t sync_intent) {
  VELMARIN_TRY(
      update_one(conn, hi::sync_intent, q::small_int(static_cast<std::int16_t>(sync_intent)), id));
  return {};
}

std::expected<void, QueryError> set_updated_at(Connection& conn, std::string_view id,
                                               std::int64_t updated_at) {
  VELMARIN_TRY(update_one(conn, hi::updated_at, q::big_int(updated_at), id));
  return {};
}

std::expected<std::int64_t, QueryError> set_byte_sizes(
    Connection& conn, std::span<const std::pair<std::string, std::int64_t>> sizes) {
  std::int64_t total = 0;
  for (const auto& [id, size] : sizes) {
    total += VELMARIN_TRY(update_one(conn, hi::byte_size, q::big_int(size), id));
  }
  return total;
}

std::expected<std::int64_t, QueryError> set_preview_type(Connection& conn, std::string_view id,
                                                         std::string_view preview_type) {
  return update_one(conn, hi::preview_type, q::nullable_text(preview_type), id);
}

std::expected<std::int64_t, QueryError> set_pinned_at(Connection& conn, std::string_view id,
                                                      std::optional<std::int64_t> pinned_at) {
  return update_one(conn, hi::pinned_at, q::nullable_big_int(pinned_at), id);
}

std::expected<std::int64_t, QueryError> delete_history_row(Connection& conn, std::string_view id) {
  static const q::Shape kDelete{q::delete_from(hi::table).where(q::eq(hi::id, kIdSlot)).render()};
  return q::execute(conn, kDelete, {q::text(id)});
}

std::expected<std::int64_t, QueryError> delete_history_index_rows(
    Connection& conn, std::span<const std::string> ids) {
  if (ids.empty()) return 0;
  const std::vector<std::string> unique = deduplicated(ids);
  std::int64_t total = 0;
  auto done = for_each_id_chunk(
      unique, [&](std::span<const std::string> chunk) -> std::expected<void, QueryError> {
        const q::Statement st =
            q::delete_from(hi::table).where(q::in(hi::id, chunk, q::text)).render();
        total += VELMARIN_TRY(q::execute(conn, st));
        return {};
      });
  if (!done) return std::unexpected(std::move(done).error());
  return total;
}

std::expected<std::int64_t, QueryError> delete_clip_history_rows(Connection& conn) {
  static const q::Shape kDelete{
      q::delete_from(hi::table).where(q::eq(hi::type, q::slot(SqlType::Text))).render()};
  return q::execute(conn, kDelete, {q::text("clip")});
}

std::expected<std::optional<HistoryIndexRow>, QueryError> find_history_row(Connection& conn,
                                                                           std::string_view id) {
  static const q::Shape kRow{
      q::select(hi::all).from(hi::table).where(q::eq(hi::id, kIdSlot)).limit(1).render()};
  return read_by_id<HistoryIndexRow>(conn, kRow, id);
}

std::expected<std::optional<std::string>, QueryError> read_history_type(Connection& conn,
                                                                        std::string_view id) {
  static const q::Shape kType = by_id_shape({hi::type});
  return read_by_id<std::string>(conn, kType, id);
}

std::expected<std::optional<std::optional<std::int64_t>>, QueryError> read_pinned_at(
    Connection& conn, std::string_view id) {
  static const q::Shape kPinned = by_id_shape({hi::pinned_at});
  return read_by_id<std::optional<std::int64_t>>(conn, kPinned, id);
}

std::expected<std::optional<std::int64_t>, QueryError> read_updated_at(Connection& conn,
                                                                       std::string_view id) {
  static const q::Shape kUpdated = by_id_shape({hi::updated_at});
  return read_by_id<std::int64_t>(conn, kUpdated, id);
}

std::expected<std::optional<HistoryTimes>, QueryError> read_history_times(Connection& conn,
                                                                          std::string_view id) {
  static const q::Shape kTimes = by_id_shape({hi::created_at, hi::updated_at});
  using Times = std::pair<std::int64_t, std::int64_t>;
  const auto times = VELMARIN_TRY(read_by_id<Times>(conn, kTimes, id));
  if (!times) return std::optional<HistoryTimes>();
  return std::optional<HistoryTimes>(HistoryTimes{times->first, times->second});
}

}  // namespace velmarin::kit::db
