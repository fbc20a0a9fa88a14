#pragma once

// Template rows of "clips.db": one `templates` row per template with the metadata by which
// templates are listed and synchronised (content and variables live in the bundle).
// `templates`.`device_id` refers to `clip_devices`, so writes record the device first.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "stores/database/connection.hpp"
#include "stores/database/query_error.hpp"

namespace velmarin::kit::db {

using database::Connection;
using database::QueryError;

struct TemplateRow {
  std::string id;
  std::optional<std::string> name;
  std::optional<std::string> description;
  std::optional<std::string> category;
  std::optional<std::string> tags;  // JSON array of strings
  std::int64_t revision = 1;
  std::optional<std::string> device_id;

  static constexpr auto fields() {
    using R = TemplateRow;
    return std::tuple{&R::id,   &R::name,     &R::description, &R::category,
                      &R::tags, &R::revision, &R::device_id};
  }
  friend bool operator==(const TemplateRow&, const TemplateRow&) = default;
};

// Inserts the row (absent values NULL); an id that has a row fails with the unique-constraint
// error. Returns the row read back.
std::expected<TemplateRow, QueryError> insert_template_row(Connection& conn,
                                                           const TemplateRow& row);

// Writes the revision and each present value of name, description, category, tags and
// device (absent ones keep what is stored), so an update that changed only the content still
// records its new revision. Returns the row read back; "Record not found" when there is none.
std::expected<TemplateRow, QueryError> update_template_row(Connection& conn,
                                                           const TemplateRow& row);

// The stored row, or nothing.
std::expected<std::optional<TemplateRow>, QueryError> read_template_row(Connection& conn,
                                                                        std::string_view id);
// The stored row; "Record not found" when there is none.
std::expected<TemplateRow, QueryError> get_template_row(Connection& conn, std::string_view id);

// Rows deleted (0 for an id without a row).
std::expected<std::int64_t, QueryError> delete_template_row(Connection& conn, std::string_view id);

}  // namespace velmarin::kit::db
