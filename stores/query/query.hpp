#pragma once

// The statement layer of the stores: declared tables, a small builder that renders statements
// to their exact text with typed values, and executors that run them on a pooled connection.
//
//   namespace q = velmarin::query;
//   namespace hi = q::tables::history_index;
//
//   // A fixed statement: rendered once, kept in static storage; each run only binds.
//   std::expected<q::HistoryIndexRow, q::QueryError> load(q::Connection& c, std::string_view id) {
//     static const q::Shape kLoad{q::select(hi::all)
//                                     .from(hi::table)
//                                     .where(q::eq(hi::id, q::slot(q::SqlType::Text)))
//                                     .limit(1)
//                                     .render()};
//     return q::fetch_one<q::HistoryIndexRow>(c, kLoad, {q::text(id), q::big_int(1)});
//   }
//   // "SELECT `history_index`.`id`, ... FROM `history_index` WHERE (`history_index`.`id` = ?)
//   //  LIMIT ?"
//
//   // A statement assembled per call: absent optional values are left out, conditions added
//   // one by one nest to the left, and the executor decides from the statement whether its
//   // prepared form is cached.
//   auto sel = q::select({q::count_star()}).from(hi::table);
//   if (filter.types) sel.where(q::in(hi::type, *filter.types, q::text));
//   if (filter.pinned_only) sel.where(q::is_not_null(hi::pinned_at));
//   auto count = q::fetch_one<std::int64_t>(c, sel.render());
//
//   auto st = q::update(hi::table)
//                 .set(hi::preview_type, q::nullable_text(preview))
//                 .where(q::eq(hi::id, q::text(id)))
//                 .render();  // fails with "There are no changes to save..." when nothing is set
//   if (!st) return std::unexpected(st.error());
//   auto changed = q::execute(c, *st);
//
// Values borrow their texts and bytes: keep the strings they come from alive until the run
// returns. Executors run synchronously on the caller's thread; call them from the blocking
// task of the unit of work that owns the connection.

#include "stores/query/assignment.hpp"
#include "stores/query/condition.hpp"
#include "stores/query/delete.hpp"
#include "stores/query/execute.hpp"
#include "stores/query/insert.hpp"
#include "stores/query/row_reader.hpp"
#include "stores/query/rows.hpp"
#include "stores/query/schema/collections.hpp"
#include "stores/query/schema/devices.hpp"
#include "stores/query/schema/history.hpp"
#include "stores/query/schema/migrations.hpp"
#include "stores/query/schema/patterns.hpp"
#include "stores/query/schema/sync.hpp"
#include "stores/query/select.hpp"
#include "stores/query/statement.hpp"
#include "stores/query/table.hpp"
#include "stores/query/update.hpp"
#include "stores/query/value.hpp"
