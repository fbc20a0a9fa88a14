// Template rows: insert and update with their entry, and the read by id.

#include <utility>

#include "velmarin-kit/src/db/handle/clip_database.hpp"
#include "velmarin-kit/src/db/handle/clip_database_device.hpp"
#include "velmarin-kit/src/db/handle/stored_text.hpp"
#include "velmarin-kit/src/db/internal/clip_database_frame.hpp"
#include "velmarin-kit/src/db/statements/history_index.hpp"
#include "velmarin-kit/src/db/statements/templates.hpp"

namespace velmarin::kit::db {

using database::Connection;
using database::QueryError;

namespace {

struct TemplateWrite {
  TemplateRow row;
  ClipDevice device;
  std::int64_t byte_size = 0;
  std::uint8_t sync_intent = 0;
};

std::expected<TemplateRow, QueryError> insert_work(Connection& conn, const TemplateWrite& w,
                                                   std::int64_t now) {
  TemplateRow row = w.row;
  VELMARIN_TRY(record_device_for_row(conn, w.device, row.device_id));
  TemplateRow stored = VELMARIN_TRY(insert_template_row(conn, row));
  VELMARIN_TRY(upsert_history_index_row(
      conn, new_template_index_row(stored.id, now, now, w.byte_size, w.sync_intent)));
  return stored;
}

std::expected<TemplateRow, QueryError> update_work(Connection& conn, const TemplateWrite& w,
                                                   std::int64_t now) {
  TemplateRow row = w.row;
  VELMARIN_TRY(record_device_for_row(conn, w.device, row.device_id));
  TemplateRow stored = VELMARIN_TRY(update_template_row(conn, row));
  VELMARIN_TRY(set_updated_at(conn, row.id, now));
  VELMARIN_TRY(set_byte_size(conn, row.id, w.byte_size));
  VELMARIN_TRY(set_sync_intent_row(conn, row.id, w.sync_intent));
  return stored;
}

using TemplateBody = std::expected<TemplateRow, QueryError> (*)(Connection&, const TemplateWrite&,
                                                                std::int64_t);

// Both writes run once, stamped with the clock's time of their run.
ClipDbResult<TemplateRow> run_once(const database::Database& db, std::shared_ptr<base::AsyncClock> clock,
                                   TemplateWrite write, TemplateBody body) {
  if (auto refused = refuse_non_utf8(write.row, write.device)) {
    return frame::fail<TemplateRow>(std::move(*refused));
  }
  auto work = [w = std::move(write), clock = std::move(clock), body](Connection& conn) {
    return body(conn, w, clock->unix_millis());
  };
  return frame::write_once(db, std::move(work));
}

}  // namespace

ClipDbResult<TemplateRow> ClipDatabase::insert_template_rows(TemplateRow row, ClipDevice device,
                                                             std::int64_t byte_size,
                                                             std::uint8_t sync_intent) const {
  return run_once(db_, clock_, {std::move(row), std::move(device), byte_size, sync_intent},
                  &insert_work);
}

ClipDbResult<TemplateRow> ClipDatabase::update_template_rows(TemplateRow row, ClipDevice device,
                                                             std::int64_t byte_size,
                                                             std::uint8_t sync_intent) const {
  return run_once(db_, clock_, {std::move(row), std::move(device), byte_size, sync_intent},
                  &update_work);
}

ClipDbResult<std::optional<TemplateInfoRow>> ClipDatabase::read_templates(std::string id) const {
  auto work = [id = std::move(id)](
                  Connection& conn) -> std::expected<std::optional<TemplateInfoRow>, QueryError> {
    auto row = VELMARIN_TRY(read_template_row(conn, id));
    if (!row) return std::nullopt;
    return TemplateInfoRow{std::move(row->id),          std::move(row->name),
                           std::move(row->description), std::move(row->category),
                           std::move(row->tags),        row->revision};
  };
  return frame::read(db_, std::move(work));
}

}  // namespace velmarin::kit::db
