// Reading stored values into fields: width rules, NULLs, short rows, values that do not fit
// their field, reading by name and stored words.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

#include "stores/sql/sql.hpp"
#include "stores/sql/tests/sample_tables.hpp"
#include "stores/sql/testing/temp_store.hpp"

namespace velmarin::sql {

enum class Fruit { Apple, Pear };

template <>
struct WordColumn<Fruit> {
  static std::expected<Fruit, std::string> parse(std::string_view w) {
    if (w == "apple") return Fruit::Apple;
    if (w == "pear") return Fruit::Pear;
    return std::unexpected("unknown variant `" + std::string(w) + "`, expected `apple` or `pear`");
  }
};

namespace {

class RowRead : public testing::TempStore {
 protected:
  std::string schema_sql() const override { return sample_schema_sql(); }

  template <class T>
  std::expected<T, QueryError> read(const std::string& sql) {
    return fetch_one<T>(conn(), raw(sql));
  }
};

TEST_F(RowRead, IntegerFieldsKeepTheirWidth) {
  struct Case {
    const char* stored;
    std::int64_t as_i64;
    std::int32_t as_i32;
    std::int16_t as_i16;
    bool as_bool;
  };
  const Case cases[] = {
      {"0", 0, 0, 0, false},
      {"2", 2, 2, 2, true},
      {"-1", -1, -1, -1, true},
      {"4294967296", 4294967296, 0, 0, false},  // only bits above the low 32 are set
      {"4294967297", 4294967297, 1, 1, true},
      {"2147483648", 2147483648, -2147483647 - 1, 0, true},
      {"65535", 65535, 65535, -1, true},
      {"-9223372036854775808", INT64_MIN, 0, 0, false},
      {"9223372036854775807", INT64_MAX, -1, -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    const std::string sql =
        std::string("SELECT ") + c.stored + ", " + c.stored + ", " + c.stored + ", " + c.stored;
    auto row = read<std::tuple<std::int64_t, std::int32_t, std::int16_t, bool>>(sql);
    ASSERT_TRUE(row.has_value()) << row.error().to_string();
    EXPECT_EQ(*row, std::make_tuple(c.as_i64, c.as_i32, c.as_i16, c.as_bool));
  }
}

template <class T>
std::expected<void, QueryError> outcome(const std::expected<T, QueryError>& r) {
  if (!r) return std::unexpected(r.error());
  return {};
}

TEST_F(RowRead, FailuresCarryTheirTexts) {
  struct Case {
    const char* what;
    std::expected<void, QueryError> result;
    const char* text;
  };
  const char* const kNull = "Unexpected null for non-null column";
  const Case cases[] = {
      {"NULL in a text field", outcome(read<std::string>("SELECT NULL")), kNull},
      {"NULL in an integer field", outcome(read<std::int64_t>("SELECT NULL")), kNull},
      {"NULL in a boolean field", outcome(read<bool>("SELECT NULL")), kNull},
      {"NULL in a bytes field", outcome(read<std::vector<std::uint8_t>>("SELECT NULL")), kNull},
      {"NULL in a word field", outcome(read<Fruit>("SELECT NULL")), kNull},
      {"fewer columns than fields",
       outcome(read<std::pair<std::string, std::string>>("SELECT 'a'")), "Unexpected end of row"},
      {"text that is not UTF-8",
       outcome(read<std::string>("SELECT CAST(X'61FF62' AS TEXT) AS title")),
       "Error deserializing field 'title'"},
      {"text in an integer field", outcome(read<std::int64_t>("SELECT 'abc' AS created_at")),
       "Error deserializing field 'created_at'"},
      {"a fraction in an integer field", outcome(read<std::int32_t>("SELECT 1.5 AS position")),
       "Error deserializing field 'position'"},
      {"an integer in a text field", outcome(read<std::string>("SELECT 7 AS name")),
       "Error deserializing field 'name'"},
      {"text in a bytes field",
       outcome(read<std::vector<std::uint8_t>>("SELECT 'k' AS public_key")),
       "Error deserializing field 'public_key'"},
      {"an unknown word", outcome(read<Fruit>("SELECT 'plum'")),
       "unknown variant `plum`, expected `apple` or `pear`"},
      {"a word of another case", outcome(read<Fruit>("SELECT 'Apple'")),
       "unknown variant `Apple`, expected `apple` or `pear`"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(c.result.has_value());
    EXPECT_EQ(c.result.error().kind, QueryError::Kind::RowRead);
    EXPECT_EQ(c.result.error().to_string(), c.text);
  }
}

TEST_F(RowRead, OptionalFieldsAndWords) {
  auto row = read<std::tuple<std::optional<std::string>, std::optional<std::int64_t>, Fruit,
                             std::optional<Fruit>, std::vector<std::uint8_t>>>(
      "SELECT NULL, 5, 'pear', NULL, X''");
  ASSERT_TRUE(row.has_value()) << row.error().to_string();
  EXPECT_EQ(*row,
            std::make_tuple(std::optional<std::string>(), std::optional<std::int64_t>(5),
                            Fruit::Pear, std::optional<Fruit>(), std::vector<std::uint8_t>{}));
}

struct Totals {
  std::int64_t total_bytes = 0;
  std::int64_t total_count = 0;
  static constexpr auto named_fields() {
    return std::tuple{named("total_bytes", &Totals::total_bytes),
                      named("total_count", &Totals::total_count)};
  }
};

TEST_F(RowRead, NamedColumnsAreFoundWhereverTheyStand) {
  auto totals = read<Totals>("SELECT 3 AS total_count, 10 AS total_bytes");
  ASSERT_TRUE(totals.has_value()) << totals.error().to_string();
  EXPECT_EQ(totals->total_bytes, 10);
  EXPECT_EQ(totals->total_count, 3);

  auto missing = read<Totals>("SELECT 10 AS total_bytes, 3 AS cnt");
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().to_string(), "Column `total_count` was not present in query");

  auto null = read<Totals>("SELECT NULL AS total_bytes, 3 AS total_count");
  ASSERT_FALSE(null.has_value());
  EXPECT_EQ(null.error().to_string(), "Unexpected null for non-null column");
}

TEST_F(RowRead, OneBadRowFailsTheWholeList) {
  exec(
      "INSERT INTO sync_items (local_id, cloud_id, created_at, updated_at) VALUES ('a', NULL, 1, "
      "1)");
  exec(
      "INSERT INTO sync_items (local_id, cloud_id, created_at, updated_at) VALUES ('b', 'c', 2, "
      "2)");
  namespace si = tables::sync_items;
  const Statement all = select(si::all).from(si::table).order_by({si::local_id}).render();
  auto rows = fetch_all<SyncItemRow>(conn(), all);
  ASSERT_TRUE(rows.has_value()) << rows.error().to_string();
  ASSERT_EQ(rows->size(), 2u);
  EXPECT_EQ((*rows)[0].cloud_id, std::nullopt);
  EXPECT_EQ((*rows)[1].cloud_id, "c");

  // A value the column's kind cannot hold fails the whole read; no partial list comes back.
  exec("UPDATE sync_items SET created_at = 'soon' WHERE local_id = 'b'");
  auto broken = fetch_all<SyncItemRow>(conn(), all);
  ASSERT_FALSE(broken.has_value());
  EXPECT_EQ(broken.error().to_string(), "Error deserializing field 'created_at'");

  auto null_time = read<SyncItemRow>("SELECT 'b', NULL, NULL, 2, 0, 0, NULL, NULL, 0");
  ASSERT_FALSE(null_time.has_value());
  EXPECT_EQ(null_time.error().to_string(), "Unexpected null for non-null column");
}

}  // namespace
}  // namespace velmarin::sql
