// Running statements against a real database file: binding, the per-connection cache, results
// and the statement errors.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "stores/sql/sql.hpp"
#include "stores/sql/tests/sample_tables.hpp"
#include "stores/sql/testing/temp_store.hpp"

namespace velmarin::sql {
namespace {

namespace cd = tables::clip_devices;
namespace cl = tables::clips;
namespace hi = tables::history_index;
namespace si = tables::sync_items;

class Execute : public testing::TempStore {
 protected:
  std::string schema_sql() const override { return sample_schema_sql(); }

  std::expected<std::int64_t, QueryError> insert_device(const std::string& id) {
    return insert_device(conn(), id);
  }
  static std::expected<std::int64_t, QueryError> insert_device(database::Connection& c,
                                                               const std::string& id) {
    static const std::string name = "n";
    return execute(c, insert_into(cd::table)
                          .value(cd::id, text(id))
                          .value(cd::name, text(name))
                          .value(cd::model, text(name))
                          .value(cd::os, text(name))
                          .value(cd::type, text(name))
                          .render());
  }

  std::vector<std::string> device_ids() {
    auto ids = fetch_all<std::string>(conn(),
                                      select({cd::id}).from(cd::table).order_by({cd::id}).render());
    EXPECT_TRUE(ids.has_value()) << ids.error().to_string();
    return ids ? *ids : std::vector<std::string>{};
  }
};

TEST_F(Execute, ValuesBindWithTheirTypes) {
  // Each kind lands in the store with the storage class and value its binding gives.
  exec("CREATE TABLE kinds (v)");
  constexpr Table kinds{"kinds"};
  const Column v = kinds.column("v", SqlType::Text);
  const std::string empty, word = "wörd";
  const std::vector<std::uint8_t> no_bytes, some_bytes{0, 1, 255};
  struct Row {
    Value value;
    const char* stored;  // typeof(v) || ':' || quote(v)
  };
  const std::vector<Row> rows{
      {text(word), "text:'wörd'"},
      {text(empty), "text:''"},
      {nullable_text(std::nullopt), "null:NULL"},
      {nullable_text(word), "text:'wörd'"},
      {big_int(-9007199254740993), "integer:-9007199254740993"},
      {nullable_big_int(std::nullopt), "null:NULL"},
      {integer(-2147483647 - 1), "integer:-2147483648"},
      {small_int(-32768), "integer:-32768"},
      {boolean(true), "integer:1"},
      {boolean(false), "integer:0"},
      {bytes(no_bytes), "blob:X''"},
      {bytes(some_bytes), "blob:X'0001FF'"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value.debug_string());
    exec("DELETE FROM kinds");
    ASSERT_TRUE(execute(conn(), insert_into(kinds).value(v, row.value).render()).has_value());
    auto stored =
        fetch_one<std::string>(conn(), raw("SELECT typeof(v) || ':' || quote(v) FROM kinds"));
    ASSERT_TRUE(stored.has_value()) << stored.error().to_string();
    EXPECT_EQ(*stored, row.stored);
  }
}

TEST_F(Execute, CacheHoldsOneEntryPerTextAndTypesAndSkipsTheUncachedKinds) {
  const std::string id = "c1", ids = "[]";
  const std::optional<std::string> en = "en", none;
  auto clip_insert = [&](const std::string& clip_id, const std::optional<std::string>& lang) {
    return insert_into(cl::table)
        .value(cl::id, text(clip_id))
        .value(cl::change_time, big_int(1))
        .value(cl::item_ids, text(ids))
        .value(cl::source_language, if_present(lang, nullable_text))
        .render();
  };
  const std::string a = "a", b = "b", c = "c", d = "d";
  ASSERT_TRUE(execute(conn(), clip_insert(a, none)).has_value());
  ASSERT_TRUE(execute(conn(), clip_insert(b, en)).has_value());
  EXPECT_EQ(conn().cached_count(), 2u) << "two shapes of one insert are two entries";
  ASSERT_TRUE(execute(conn(), clip_insert(c, none)).has_value());
  ASSERT_TRUE(execute(conn(), clip_insert(d, en)).has_value());
  EXPECT_EQ(conn().cached_count(), 2u) << "running a shape again reuses its entry";

  const std::vector<std::string> some{a, b};
  ASSERT_TRUE(fetch_all<std::string>(
      conn(), select({cl::id}).from(cl::table).where(in(cl::id, some, text)).render()));
  ASSERT_TRUE(execute(
      conn(),
      *update(cl::table).set(cl::change_time, big_int(2)).where(eq(cl::id, text(a))).render()));
  ASSERT_TRUE(
      execute(conn(), insert_into(cl::table)
                          .value(cl::id, text(a))
                          .value(cl::change_time, big_int(3))
                          .on_conflict_do_update({cl::id}, {set(cl::change_time, big_int(3))})
                          .render()));
  ASSERT_TRUE(execute(conn(), raw("DELETE FROM clips WHERE id = ?", {text(d)})));
  EXPECT_EQ(conn().cached_count(), 2u) << "IN lists, updates, upserts and raw texts are not cached";

  auto rows = fetch_all<std::tuple<std::string, std::int64_t, std::optional<std::string>>>(
      conn(), select({cl::id, cl::change_time, cl::source_language})
                  .from(cl::table)
                  .order_by({cl::id})
                  .render());
  ASSERT_TRUE(rows.has_value()) << rows.error().to_string();
  const std::vector<std::tuple<std::string, std::int64_t, std::optional<std::string>>> want{
      {a, 3, none}, {b, 1, en}, {c, 1, none}};
  EXPECT_EQ(*rows, want);
}

TEST_F(Execute, ShapeRunsOnlyBind) {
  static const Shape kExists{
      select({exists(select(cd::all).from(cd::table).where(eq(cd::id, slot(SqlType::Text))))})
          .render()};
  const std::string present = "d1", missing = "d2";
  ASSERT_TRUE(insert_device(present).has_value());
  const auto before = conn().cached_count();
  EXPECT_EQ(fetch_exists(conn(), kExists, {text(present)}), true);
  EXPECT_EQ(fetch_exists(conn(), kExists, {text(missing)}), false)
      << "a missing key is false, not an error";
  EXPECT_EQ(conn().cached_count(), before + 1);

  // The shape's values must match its placeholders, and a slot is never bound.
  auto wrong_type = fetch_exists(conn(), kExists, {big_int(1)});
  ASSERT_FALSE(wrong_type.has_value());
  EXPECT_EQ(wrong_type.error().kind, QueryError::Kind::QueryBuild);
  auto too_few = fetch_exists(conn(), kExists, {});
  ASSERT_FALSE(too_few.has_value());
  EXPECT_EQ(too_few.error().kind, QueryError::Kind::QueryBuild);
  auto slot_run = fetch_exists(
      conn(),
      select({exists(select(cd::all).from(cd::table).where(eq(cd::id, slot(SqlType::Text))))})
          .render());
  ASSERT_FALSE(slot_run.has_value());
  EXPECT_EQ(slot_run.error().kind, QueryError::Kind::QueryBuild);
}

TEST_F(Execute, ResultsOfOneOptionalAndAll) {
  const std::string a = "a", b = "b", nobody = "zz";
  ASSERT_TRUE(insert_device(b).has_value());
  ASSERT_TRUE(insert_device(a).has_value());
  auto one = [&](const std::string& id) {
    return select(cd::all).from(cd::table).where(eq(cd::id, text(id))).limit(1).render();
  };
  auto found = fetch_one<ClipDeviceRow>(conn(), one(a));
  ASSERT_TRUE(found.has_value()) << found.error().to_string();
  EXPECT_EQ(found->id, a);

  auto missing = fetch_one<ClipDeviceRow>(conn(), one(nobody));
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().kind, QueryError::Kind::NotFound);
  EXPECT_EQ(missing.error().to_string(), "Record not found");

  auto optional = fetch_optional<ClipDeviceRow>(conn(), one(nobody));
  ASSERT_TRUE(optional.has_value());
  EXPECT_FALSE(optional->has_value());

  EXPECT_EQ(device_ids(), (std::vector<std::string>{a, b}));
  EXPECT_EQ(fetch_one<std::int64_t>(conn(), select({count_star()}).from(cd::table).render()), 2);
  EXPECT_EQ(execute(conn(), delete_from(cd::table).where(eq(cd::id, text(a))).render()), 1)
      << "execute reports the rows changed";
  const std::vector<std::string> no_ids;
  EXPECT_EQ(execute(conn(), delete_from(cd::table).where(in(cd::id, no_ids, text)).render()), 0)
      << "an empty IN list removes nothing";
  EXPECT_EQ(device_ids(), std::vector<std::string>{b});
}

TEST_F(Execute, ACachedStatementIsResetAndReleasesItsLock) {
  for (const std::string id : {"a", "b", "c"}) ASSERT_TRUE(insert_device(id).has_value());
  const Statement all = select({cd::id}).from(cd::table).order_by({cd::id}).render();
  EXPECT_EQ(fetch_one<std::string>(conn(), all), "a");
  EXPECT_EQ(fetch_one<std::string>(conn(), all), "a") << "a cached query starts from the top again";

  // A statement left mid-way would keep its read lock and block every writer.
  auto other = open();
  ASSERT_NE(other, nullptr);
  auto written = insert_device(*other, "d");
  EXPECT_TRUE(written.has_value()) << written.error().to_string();
}

TEST_F(Execute, UniqueViolationFailsTheUnitAndRollsBackItsEarlierStatements) {
  const std::string kept = "kept", fresh = "fresh";
  ASSERT_TRUE(insert_device(kept).has_value());
  exec("BEGIN IMMEDIATE");
  ASSERT_TRUE(insert_device(fresh).has_value());
  auto dup = insert_device(kept);
  ASSERT_FALSE(dup.has_value());
  EXPECT_EQ(dup.error().kind, QueryError::Kind::Database);
  EXPECT_EQ(dup.error().constraint, database::ConstraintKind::Unique);
  EXPECT_EQ(dup.error().to_string(), "UNIQUE constraint failed: clip_devices.id");
  exec("ROLLBACK");
  EXPECT_EQ(device_ids(), std::vector<std::string>{kept});
  // The cached insert still works after its failure.
  EXPECT_EQ(insert_device(fresh), 1);
}

TEST_F(Execute, ANullValueInAnEqualityMatchesNoRow) {
  exec(
      "INSERT INTO sync_items (local_id, cloud_id, created_at, updated_at) VALUES ('l1', NULL, 1, "
      "1)");
  auto rows =
      fetch_all<SyncItemRow>(conn(), select(si::all)
                                         .from(si::table)
                                         .where(eq(si::cloud_id, nullable_text(std::nullopt)))
                                         .render());
  ASSERT_TRUE(rows.has_value()) << rows.error().to_string();
  EXPECT_TRUE(rows->empty());
}

TEST_F(Execute, SqliteFailuresComeBackWithTheirMessage) {
  auto missing = execute(conn(), raw("DELETE FROM nowhere"));
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().to_string(), "no such table: nowhere");
  EXPECT_EQ(missing.error().constraint, database::ConstraintKind::None);

  auto not_null = execute(conn(), raw("INSERT INTO clip_devices (id) VALUES (?)", {text("x")}));
  ASSERT_FALSE(not_null.has_value());
  EXPECT_EQ(not_null.error().constraint, database::ConstraintKind::NotNull);

  auto miscounted = execute(conn(), raw("DELETE FROM clips WHERE id = ?"));
  ASSERT_FALSE(miscounted.has_value()) << "an unbound placeholder is refused, not bound as NULL";
  EXPECT_EQ(miscounted.error().kind, QueryError::Kind::QueryBuild);

  // Text beyond the connection's length limit is refused when bound, and nothing is written.
  sqlite3_limit(conn().handle(), SQLITE_LIMIT_LENGTH, 64);
  const std::string oversized(100, 'x');
  auto too_big = insert_device(oversized);
  ASSERT_FALSE(too_big.has_value());
  EXPECT_EQ(too_big.error().to_string(), "string or blob too big");
  EXPECT_TRUE(device_ids().empty());

  auto empty = execute(conn(), raw("  "));
  ASSERT_FALSE(empty.has_value());
  EXPECT_EQ(empty.error().kind, QueryError::Kind::QueryBuild);
}

TEST_F(Execute, ABrokenConnectionRunsNothing) {
  conn().mark_transaction_failed();
  auto r = execute(conn(), delete_from(cd::table).render());
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().to_string(), "The transaction manager is broken");
}

}  // namespace
}  // namespace velmarin::sql
