#pragma once

// The statement layer of the stores: declared tables, a small builder that renders statements
// to their exact text with typed values, and executors that run them on a pooled connection.
//
//   // A table that its owning store declares beside its statements:
//   namespace history_index {
//   inline constexpr sql::Table table{"history_index"};
//   inline constexpr sql::Column id = table.column("id", sql::SqlType::Text);
//   inline constexpr sql::Column preview_type = table.column("preview_type",
//                                                            sql::SqlType::NullableText);
//   inline constexpr std::array all{id, preview_type};
//   }  // namespace history_index
//   namespace hi = history_index;  // in the store's .cpp, never in a header
//
//   // A fixed statement: rendered once, kept in static storage; each run only binds.
//   std::expected<Row, sql::QueryError> load(sql::Connection& c, std::string_view id) {
//     static const sql::Shape kLoad{sql::select(hi::all)
//                                       .from(hi::table)
//                                       .where(sql::eq(hi::id, sql::slot(sql::SqlType::Text)))
//                                       .limit(1)
//                                       .render()};
//     return sql::fetch_one<Row>(c, kLoad, {sql::text(id), sql::big_int(1)});
//   }
//   // "SELECT `history_index`.`id`, `history_index`.`preview_type` FROM `history_index`
//   //  WHERE (`history_index`.`id` = ?) LIMIT ?"
//
//   // A statement assembled per call: absent optional values are left out, conditions added
//   // one by one nest to the left, and the executor decides from the statement whether its
//   // prepared form is cached.
//   auto sel = sql::select({sql::count_star()}).from(hi::table);
//   if (filter.preview) sel.where(sql::eq(hi::preview_type, sql::text(*filter.preview)));
//   auto count = sql::fetch_one<std::int64_t>(c, sel.render());
//
//   auto st = sql::update(hi::table)
//                 .set(hi::preview_type, sql::nullable_text(preview))
//                 .where(sql::eq(hi::id, sql::text(id)))
//                 .render();  // fails with "There are no changes to save..." when nothing is set
//   if (!st) return std::unexpected(st.error());
//   auto changed = sql::execute(c, *st);
//
// Values borrow their texts and bytes: keep the strings they come from alive until the run
// returns. Executors run synchronously on the caller's thread; call them from the blocking
// task of the unit of work that owns the connection.

#include "stores/sql/assignment.hpp"
#include "stores/sql/condition.hpp"
#include "stores/sql/delete.hpp"
#include "stores/sql/execute.hpp"
#include "stores/sql/insert.hpp"
#include "stores/sql/row_reader.hpp"
#include "stores/sql/select.hpp"
#include "stores/sql/statement.hpp"
#include "stores/sql/table.hpp"
#include "stores/sql/update.hpp"
#include "stores/sql/value.hpp"
