// Rendered texts, values and cacheability of every statement form.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "stores/sql/sql.hpp"
#include "stores/sql/tests/sample_tables.hpp"

namespace velmarin::sql {
namespace {

namespace cd = tables::clip_devices;
namespace hi = tables::history_index;
namespace tb = tables::tombstones;

struct Case {
  const char* name;
  std::function<Statement()> build;
  std::string sql;
  std::vector<Value> values;
  bool cacheable;
};

const std::string kHistoryColumns =
    "`history_index`.`id`, `history_index`.`type`, `history_index`.`created_at`, "
    "`history_index`.`updated_at`, `history_index`.`pinned_at`, `history_index`.`source_app_id`, "
    "`history_index`.`source_site_id`, `history_index`.`source_device_id`, "
    "`history_index`.`source_sender_id`, `history_index`.`preview_type`, "
    "`history_index`.`byte_size`, `history_index`.`sync_intent`";

const std::string kAllowListJoin =
    "(`history_index` INNER JOIN `temp_history_whitelist` ON "
    "(`temp_history_whitelist`.`id` = `history_index`.`id`))";

Statement must(std::expected<Statement, QueryError> st) {
  EXPECT_TRUE(st.has_value()) << st.error().to_string();
  return st ? std::move(*st) : Statement{};
}

std::vector<Case> cases() {
  static const std::string a = "a", b = "b", m = "m", id = "x1", clip = "clip";
  static const std::optional<std::string> lang = "en", none;
  return {
      {"insert with every value",
       [] {
         return insert_into(cd::table)
             .value(cd::id, text(id))
             .value(cd::name, text(a))
             .value(cd::model, text(b))
             .value(cd::os, text(a))
             .value(cd::type, text(b))
             .render();
       },
       "INSERT INTO `clip_devices` (`id`, `name`, `model`, `os`, `type`) VALUES (?, ?, ?, ?, ?)",
       {text(id), text(a), text(b), text(a), text(b)},
       true},
      {"insert leaves absent optional columns out",
       [] {
         namespace c = tables::clips;
         return insert_into(c::table)
             .value(c::id, text(id))
             .value(c::change_time, big_int(5))
             .value(c::source_language, if_present(none, nullable_text))
             .value(c::item_ids, text(a))
             .render();
       },
       "INSERT INTO `clips` (`id`, `change_time`, `item_ids`) VALUES (?, ?, ?)",
       {text(id), big_int(5), text(a)},
       true},
      {"insert with every value absent",
       [] {
         return insert_into(tables::devices::table)
             .value(tables::devices::id, if_present(none, text))
             .render();
       },
       "INSERT INTO `devices` DEFAULT VALUES",
       {},
       true},
      {"insert or ignore",
       [] {
         namespace w = tables::temp_history_whitelist;
         return insert_or_ignore_into(w::table).value(w::id, text(id)).render();
       },
       "INSERT OR IGNORE INTO `temp_history_whitelist` (`id`) VALUES (?)",
       {text(id)},
       true},
      {"replace",
       [] {
         namespace d = tables::search_reindex_dirty;
         return replace_into(d::table)
             .value(d::clip_id, text(id))
             .value(d::queued_at, big_int(7))
             .render();
       },
       "REPLACE INTO `search_reindex_dirty` (`clip_id`, `queued_at`) VALUES (?, ?)",
       {text(id), big_int(7)},
       true},
      {"insert that skips conflicts stays cached",
       [] {
         namespace s = tables::doc_snapshots;
         return insert_into(s::table)
             .value(s::id, text(id))
             .on_conflict_do_nothing({s::id})
             .render();
       },
       "INSERT INTO `doc_snapshots` (`id`) VALUES (?) ON CONFLICT (`id`) DO NOTHING",
       {text(id)},
       true},
      {"upsert binds each assignment again and is not cached",
       [] {
         return insert_into(tb::table)
             .value(tb::id, text(id))
             .value(tb::kind, text(clip))
             .value(tb::deleted_at, big_int(9))
             .value(tb::cloud_confirmed, boolean(false))
             .on_conflict_do_update({tb::id},
                                    {set(tb::kind, text(clip)), set(tb::deleted_at, big_int(9)),
                                     set(tb::cloud_confirmed, boolean(false))})
             .render();
       },
       "INSERT INTO `tombstones` (`id`, `kind`, `deleted_at`, `cloud_confirmed`) VALUES (?, ?, ?, "
       "?) "
       "ON CONFLICT (`id`) DO UPDATE SET `kind` = ?, `deleted_at` = ?, `cloud_confirmed` = ?",
       {text(id), text(clip), big_int(9), boolean(false), text(clip), big_int(9), boolean(false)},
       false},
      {"upsert writes only present assignments",
       [] {
         namespace c = tables::clips;
         return insert_into(c::table)
             .value(c::id, text(id))
             .on_conflict_do_update({c::id},
                                    {set(c::item_ids, if_present(none, text)),
                                     set(c::source_language, if_present(lang, nullable_text))})
             .render();
       },
       "INSERT INTO `clips` (`id`) VALUES (?) ON CONFLICT (`id`) DO UPDATE SET `source_language` = "
       "?",
       {text(id), nullable_text(lang)},
       false},
      {"upsert with every assignment absent does nothing and is still not cached",
       [] {
         namespace c = tables::clips;
         return insert_into(c::table)
             .value(c::id, text(id))
             .on_conflict_do_update({c::id}, {set(c::item_ids, if_present(none, text))})
             .render();
       },
       "INSERT INTO `clips` (`id`) VALUES (?) ON CONFLICT (`id`) DO NOTHING",
       {text(id)},
       false},
      {"update",
       [] {
         return must(update(tb::table)
                         .set(tb::cloud_confirmed, boolean(true))
                         .where(eq(tb::id, text(id)))
                         .render());
       },
       "UPDATE `tombstones` SET `cloud_confirmed` = ? WHERE (`tombstones`.`id` = ?)",
       {boolean(true), text(id)},
       false},
      {"update with an increment and an absent assignment",
       [] {
         namespace s = tables::sync_items;
         return must(update(s::table)
                         .set(s::status, if_present(std::optional<std::int32_t>(), integer))
                         .increment(s::retry_count, integer(1))
                         .where(eq(s::cloud_id, nullable_text(id)))
                         .render());
       },
       "UPDATE `sync_items` SET `retry_count` = (`sync_items`.`retry_count` + ?) "
       "WHERE (`sync_items`.`cloud_id` = ?)",
       {integer(1), nullable_text(id)},
       false},
      {"delete of every row",
       [] { return delete_from(tables::temp_history_whitelist::table).render(); },
       "DELETE FROM `temp_history_whitelist`",
       {},
       true},
      {"delete with an IN list is not cached",
       [] {
         static const std::vector<std::string> ids{a, b, m};
         return delete_from(tables::clips::table).where(in(tables::clips::id, ids, text)).render();
       },
       "DELETE FROM `clips` WHERE (`clips`.`id` IN (?, ?, ?))",
       {text(a), text(b), text(m)},
       false},
      {"an empty IN list matches nothing and binds nothing",
       [] {
         static const std::vector<std::string> none;
         return select({hi::byte_size}).from(hi::table).where(in(hi::id, none, text)).render();
       },
       "SELECT `history_index`.`byte_size` FROM `history_index` WHERE (1=0)",
       {},
       true},
      {"existence test",
       [] {
         return select({exists(select(cd::all).from(cd::table).where(eq(cd::id, text(id))))})
             .render();
       },
       "SELECT EXISTS (SELECT `clip_devices`.`id`, `clip_devices`.`name`, `clip_devices`.`model`, "
       "`clip_devices`.`os`, `clip_devices`.`type` FROM `clip_devices` WHERE (`clip_devices`.`id` "
       "= ?))",
       {text(id)},
       true},
      {"lookup with a limit",
       [] { return select(hi::all).from(hi::table).where(eq(hi::id, text(id))).limit(1).render(); },
       "SELECT " + kHistoryColumns +
           " FROM `history_index` WHERE (`history_index`.`id` = ?) LIMIT ?",
       {text(id), big_int(1)},
       true},
      {"select with neither condition nor order",
       [] { return select(tables::clip_apps::all).from(tables::clip_apps::table).render(); },
       "SELECT `clip_apps`.`id`, `clip_apps`.`macos`, `clip_apps`.`windows`, `clip_apps`.`linux`, "
       "`clip_apps`.`android`, `clip_apps`.`ios` FROM `clip_apps`",
       {},
       true},
      {"distinct, order, limit and offset",
       [] {
         return select({hi::source_app_id})
             .distinct()
             .from(hi::table)
             .where(eq(hi::type, text(clip)))
             .order_by({asc(hi::id), desc(hi::updated_at), hi::byte_size})
             .limit(10)
             .offset(20)
             .render();
       },
       "SELECT DISTINCT `history_index`.`source_app_id` FROM `history_index` WHERE "
       "(`history_index`.`type` = ?) ORDER BY `history_index`.`id` ASC, "
       "`history_index`.`updated_at` DESC, `history_index`.`byte_size` LIMIT ? OFFSET ?",
       {text(clip), big_int(10), big_int(20)},
       true},
      {"max item",
       [] {
         namespace d = tables::search_reindex_dirty;
         return select({max(d::queued_at)}).from(d::table).limit(1).render();
       },
       "SELECT max(`search_reindex_dirty`.`queued_at`) FROM `search_reindex_dirty` LIMIT ?",
       {big_int(1)},
       true},
      {"single value select",
       [] { return select({value_item(integer(1))}).render(); },
       "SELECT ?",
       {integer(1)},
       true},
      {"conditions nest to the left with OR inside",
       [] {
         static const std::vector<std::string> ids{a};
         return select({tb::id})
             .from(tb::table)
             .where(in(tb::id, ids, text))
             .where(eq(tb::kind, text(clip)))
             .where(or_(eq(tb::cloud_confirmed, boolean(false)), gt(tb::deleted_at, big_int(3))))
             .render();
       },
       "SELECT `tombstones`.`id` FROM `tombstones` WHERE (((`tombstones`.`id` IN (?)) AND "
       "(`tombstones`.`kind` = ?)) AND ((`tombstones`.`cloud_confirmed` = ?) OR "
       "(`tombstones`.`deleted_at` > ?)))",
       {text(a), text(clip), boolean(false), big_int(3)},
       false},
      {"size-ordered page with a keyset cursor",
       [] {
         static const std::vector<std::string> previews{a, b};
         const auto cursor = or_(lt(hi::byte_size, big_int(500)),
                                 and_(eq(hi::byte_size, big_int(500)), lt(hi::id, text(m))));
         return select(hi::all)
             .from(hi::table)
             .where(gt(hi::byte_size, big_int(0)))
             .where(in(hi::preview_type, previews, nullable_text))
             .where(is_null(hi::pinned_at))
             .where(cursor)
             .order_by({desc(hi::byte_size), desc(hi::id)})
             .limit(50)
             .render();
       },
       "SELECT " + kHistoryColumns +
           " FROM `history_index` WHERE ((((`history_index`.`byte_size` > ?) AND "
           "(`history_index`.`preview_type` IN (?, ?))) AND (`history_index`.`pinned_at` IS NULL)) "
           "AND ((`history_index`.`byte_size` < ?) OR ((`history_index`.`byte_size` = ?) AND "
           "(`history_index`.`id` < ?)))) ORDER BY `history_index`.`byte_size` DESC, "
           "`history_index`.`id` DESC LIMIT ?",
       {big_int(0), nullable_text(a), nullable_text(b), big_int(500), big_int(500), text(m),
        big_int(50)},
       false},
      {"count over the allow-list join",
       [] {
         namespace w = tables::temp_history_whitelist;
         return select({count_star()})
             .from(inner_join(hi::table, w::table, eq(w::id, hi::id)))
             .where(gt(hi::byte_size, big_int(0)))
             .where(ge(hi::byte_size, big_int(10)))
             .where(lt(hi::byte_size, big_int(99)))
             .where(eq(hi::source_app_id, nullable_text(a)))
             .render();
       },
       "SELECT COUNT(*) FROM " + kAllowListJoin +
           " WHERE ((((`history_index`.`byte_size` > ?) AND (`history_index`.`byte_size` >= ?)) "
           "AND "
           "(`history_index`.`byte_size` < ?)) AND (`history_index`.`source_app_id` = ?))",
       {big_int(0), big_int(10), big_int(99), nullable_text(a)},
       true},
      {"raw expression in a select list",
       [] {
         return select({expression("COALESCE(SUM(byte_size), 0)")})
             .from(hi::table)
             .limit(1)
             .render();
       },
       "SELECT COALESCE(SUM(byte_size), 0) FROM `history_index` LIMIT ?",
       {big_int(1)},
       true},
      {"every comparison operator and null test",
       [] {
         return delete_from(hi::table)
             .where(ne(hi::type, text(a)))
             .where(le(hi::updated_at, big_int(1)))
             .where(ge(hi::created_at, hi::updated_at))
             .where(is_not_null(hi::pinned_at))
             .render();
       },
       "DELETE FROM `history_index` WHERE ((((`history_index`.`type` != ?) AND "
       "(`history_index`.`updated_at` <= ?)) AND (`history_index`.`created_at` >= "
       "`history_index`.`updated_at`)) AND (`history_index`.`pinned_at` IS NOT NULL))",
       {text(a), big_int(1)},
       true},
      {"raw statement is sent unchanged and never cached",
       [] {
         return raw("SELECT source_site_id FROM history_index GROUP BY source_site_id HAVING ?",
                    {integer(1)});
       },
       "SELECT source_site_id FROM history_index GROUP BY source_site_id HAVING ?",
       {integer(1)},
       false},
      {"identifiers double their backticks",
       [] {
         constexpr Table odd{"a`b"};
         return delete_from(odd).where(is_null(odd.column("c`", SqlType::Text))).render();
       },
       "DELETE FROM `a``b` WHERE (`a``b`.`c``` IS NULL)",
       {},
       true},
  };
}

TEST(Render, StatementFormsComeOutExactly) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    const Statement st = c.build();
    EXPECT_EQ(st.sql, c.sql);
    ASSERT_EQ(st.values.size(), c.values.size());
    for (std::size_t i = 0; i < c.values.size(); ++i) {
      EXPECT_EQ(st.values[i], c.values[i]) << "value " << i << ": " << st.values[i].debug_string()
                                           << " vs " << c.values[i].debug_string();
    }
    EXPECT_EQ(st.cacheable, c.cacheable);
  }
}

// Values borrow their texts and bytes, so temporaries of owning types are not accepted.
static_assert(std::is_invocable_v<TextFn, const std::string&>);
static_assert(std::is_invocable_v<TextFn, std::string_view>);
static_assert(!std::is_invocable_v<TextFn, std::string>);
static_assert(!std::is_invocable_v<NullableTextFn, std::optional<std::string>>);
static_assert(std::is_invocable_v<NullableTextFn, std::optional<std::string_view>>);
static_assert(!std::is_invocable_v<BytesFn, std::vector<std::uint8_t>>);
static_assert(std::is_invocable_v<BytesFn, std::span<const std::uint8_t>>);
template <class R>
concept InListOf = requires(R&& r) {
  in(hi::id, std::forward<R>(r), text);
};
static_assert(InListOf<const std::vector<std::string>&>);
static_assert(InListOf<std::span<const std::string>>);
static_assert(InListOf<std::vector<std::string_view>>);
static_assert(!InListOf<std::vector<std::string>>);

TEST(Render, UpdateWithoutAssignmentsIsNotBuilt) {
  const std::optional<std::string> none;
  auto st = update(hi::table)
                .set(hi::preview_type, if_present(none, nullable_text))
                .where(eq(hi::id, text("x")))
                .render();
  ASSERT_FALSE(st.has_value());
  EXPECT_EQ(st.error().kind, QueryError::Kind::QueryBuild);
  EXPECT_EQ(st.error().to_string(), "There are no changes to save. This query cannot be built");
}

TEST(Render, CacheKeyTellsTypesApart) {
  const Statement as_text = select({hi::id}).from(hi::table).where(eq(hi::id, text("1"))).render();
  const Statement as_int = select({hi::id}).from(hi::table).where(eq(hi::id, big_int(1))).render();
  ASSERT_EQ(as_text.sql, as_int.sql);
  EXPECT_NE(cache_key(as_text.sql, as_text.values), cache_key(as_int.sql, as_int.values));
  // A NULL of a nullable type keys like a present value of that type.
  EXPECT_EQ(cache_key("?", std::vector{nullable_text(std::nullopt)}),
            cache_key("?", std::vector{nullable_text("v")}));
}

}  // namespace
}  // namespace velmarin::sql
