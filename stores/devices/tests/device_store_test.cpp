#include "stores/devices/device_store.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/async_clock.hpp"
#include "stores/database/testing/database_fixture.hpp"
#include "stores/devices/device_statements.hpp"
#include "stores/devices/migrations.hpp"
#include "stores/devices/paired_device.hpp"
#include "stores/devices/rows.hpp"

namespace velmarin::devices {
namespace {

namespace q = velmarin::sql;
using database::testing::file_bytes;
using database::testing::RawDb;

velmarin::devices::DeviceRow sample(std::string id, std::int64_t at) {
  velmarin::devices::DeviceRow row;
  row.id = std::move(id);
  row.name = "Desk";
  row.model = "PC";
  row.os = "windows";
  row.os_version = "11";
  row.type = "desktop";
  row.screen_size = "2560x1440";
  row.public_key = {1, 2, 3};
  row.created_at = at;
  row.updated_at = at;
  row.ips = "10.0.0.2";
  return row;
}

TEST(DeviceSaveStatement, WritesEveryPresentColumnAndTheWholeUpdateList) {
  const auto full = sample("d", 5);
  const auto st = device_save_statement(full);
  EXPECT_EQ(st.sql,
            "INSERT INTO `devices` (`id`, `name`, `model`, `os`, `os_version`, `type`, "
            "`screen_size`, `public_key`, `created_at`, `updated_at`, `ips`) VALUES (?, ?, ?, ?, "
            "?, ?, ?, ?, ?, ?, ?) ON CONFLICT (`id`) DO UPDATE SET `ips` = ?, `name` = ?, "
            "`model` = ?, `os` = ?, `os_version` = ?, `type` = ?, `screen_size` = ?, "
            "`public_key` = ?, `updated_at` = ?");
  EXPECT_EQ(st.values.size(), 20u);
  EXPECT_FALSE(st.cacheable);

  auto bare = sample("d", 5);
  bare.screen_size.reset();
  bare.ips.reset();
  const auto short_st = device_save_statement(bare);
  EXPECT_EQ(short_st.sql,
            "INSERT INTO `devices` (`id`, `name`, `model`, `os`, `os_version`, `type`, "
            "`public_key`, `created_at`, `updated_at`) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) ON "
            "CONFLICT (`id`) DO UPDATE SET `ips` = ?, `name` = ?, `model` = ?, `os` = ?, "
            "`os_version` = ?, `type` = ?, `screen_size` = ?, `public_key` = ?, `updated_at` = ?");
  ASSERT_EQ(short_st.values.size(), 18u);
  EXPECT_TRUE(short_st.values[9].is_null());   // ips
  EXPECT_TRUE(short_st.values[15].is_null());  // screen_size
}

class DeviceStoreTest : public database::testing::DatabaseTest {
 protected:
  void SetUp() override {
    auto opened = open_device_store(path("devices.db"));
    ASSERT_TRUE(opened.has_value()) << opened.error().to_string();
    db_.emplace(std::move(*opened));
  }

  std::expected<std::int64_t, database::DatabaseError> save(velmarin::devices::DeviceRow row) {
    return run(upsert_device(*db_, std::move(row)));
  }
  std::vector<velmarin::devices::DeviceRow> list(bool ascending) {
    auto work = [ascending](database::Connection& c) { return list_device_rows(c, ascending); };
    auto rows = run(db_->read(std::move(work)));
    EXPECT_TRUE(rows.has_value()) << rows.error().to_string();
    return rows.value_or(std::vector<velmarin::devices::DeviceRow>{});
  }
  std::int64_t remove(std::string id) {
    auto work = [id](database::Connection& c) { return delete_device_row(c, id); };
    auto n = run(db_->read(std::move(work)));
    EXPECT_TRUE(n.has_value()) << n.error().to_string();
    return n.value_or(-1);
  }

  std::optional<database::Database> db_;
};

TEST_F(DeviceStoreTest, SavingAgainKeepsTheFirstCreationTimeAndTakesTheRest) {
  EXPECT_EQ(save(sample("d", 1000)), 1);
  auto again = sample("d", 2000);
  again.name = "Laptop";
  again.ips = "10.0.0.3,::1";
  again.public_key = {9};
  EXPECT_EQ(save(again), 1);

  auto expected = again;
  expected.created_at = 1000;
  EXPECT_EQ(list(true), std::vector<velmarin::devices::DeviceRow>{expected});
}

TEST_F(DeviceStoreTest, ASaveWithoutAddressesOrScreenSizeClearsThem) {
  ASSERT_TRUE(save(sample("d", 1000)));
  auto again = sample("d", 2000);
  again.ips.reset();
  again.screen_size.reset();
  ASSERT_TRUE(save(again));
  const auto rows = list(true);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].ips, std::nullopt);
  EXPECT_EQ(rows[0].screen_size, std::nullopt);
}

TEST_F(DeviceStoreTest, ARowWithoutKeyIsRefusedAndTheStoredRowStays) {
  ASSERT_TRUE(save(sample("d", 1000)));
  for (const char* id : {"d", "new"}) {
    auto keyless = sample(id, 2000);
    keyless.name = "changed";
    keyless.public_key.clear();
    auto saved = save(keyless);
    ASSERT_FALSE(saved.has_value()) << id;
    const auto* query = saved.error().query_error();
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query->constraint, database::ConstraintKind::NotNull) << query->message;
  }
  EXPECT_EQ(list(true), std::vector<velmarin::devices::DeviceRow>{sample("d", 1000)});
}

TEST_F(DeviceStoreTest, ListsByUpdateTimeInEitherDirectionAndRemovesById) {
  EXPECT_TRUE(list(false).empty());
  ASSERT_TRUE(save(sample("b", 2000)));
  ASSERT_TRUE(save(sample("a", 3000)));
  ASSERT_TRUE(save(sample("c", 1000)));
  auto ids = [](const std::vector<velmarin::devices::DeviceRow>& rows) {
    std::string out;
    for (const auto& r : rows) out += r.id;
    return out;
  };
  EXPECT_EQ(ids(list(true)), "cba");
  EXPECT_EQ(ids(list(false)), "abc");
  EXPECT_EQ(remove("zz"), 0);
  EXPECT_EQ(remove("b"), 1);
  EXPECT_EQ(ids(list(true)), "ca");
}

TEST_F(DeviceStoreTest, APairedDeviceIsStoredWithItsTimeAndSortedAddresses) {
  base::ManualClock clock;
  PairedDevice device{"p",          "Phone", "X1", "android", "14", DeviceKind::Phone,
                      std::nullopt, {7, 7},  {}};
  device.ips = std::vector<IpAddress>{*parse_ip_address("fe80::2"), *parse_ip_address("10.0.0.9"),
                                      *parse_ip_address("10.0.0.10")};
  const auto row = device_row(device, clock);
  EXPECT_EQ(row.created_at, clock.unix_millis());
  EXPECT_EQ(row.updated_at, clock.unix_millis());
  EXPECT_EQ(row.ips, "10.0.0.9,10.0.0.10,fe80::2");
  EXPECT_EQ(row.type, "phone");
  ASSERT_TRUE(save(row));
  EXPECT_EQ(list(true), std::vector<velmarin::devices::DeviceRow>{row});
}

TEST(DeviceKindName, IsTheLowerCaseWordOfEachKind) {
  const std::pair<DeviceKind, const char*> cases[] = {
      {DeviceKind::Unknown, "unknown"}, {DeviceKind::Desktop, "desktop"},
      {DeviceKind::Laptop, "laptop"},   {DeviceKind::Phone, "phone"},
      {DeviceKind::Tablet, "tablet"},   {DeviceKind::Watch, "watch"},
      {DeviceKind::Tv, "tv"},           {DeviceKind::Car, "car"}};
  for (const auto& [kind, name] : cases) EXPECT_EQ(device_kind_name(kind), name);
}

TEST_F(DeviceStoreTest, TheStoreMigratesAFileFromBeforeTheAddressColumn) {
  {
    RawDb raw(path("old.db"));
    ASSERT_EQ(
        raw.exec("CREATE TABLE __rivet_schema_migrations (version VARCHAR(50) PRIMARY KEY "
                 "NOT NULL, run_on TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP);"
                 "INSERT INTO __rivet_schema_migrations (version) VALUES ('20240321081919');"
                 "CREATE TABLE devices (id TEXT NOT NULL PRIMARY KEY, name VARCHAR NOT NULL,"
                 " model VARCHAR NOT NULL, os VARCHAR NOT NULL, os_version VARCHAR NOT NULL,"
                 " type VARCHAR NOT NULL, screen_size TEXT NULL, public_key BLOB NOT NULL,"
                 " created_at BIGINT NOT NULL, updated_at BIGINT NOT NULL);"
                 "INSERT INTO devices VALUES ('old', 'n', 'm', 'o', 'v', 'tv', NULL, x'01', 1,"
                 " 2);"),
        SQLITE_OK);
  }
  auto opened = open_device_store(path("old.db"));
  ASSERT_TRUE(opened.has_value());
  db_.emplace(std::move(*opened));
  const auto rows = list(true);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].id, "old");
  EXPECT_EQ(rows[0].ips, std::nullopt);
}

// A file written by a later release records versions this list does not know; they are
// ignored, nothing is applied, and the file is read as it is.
TEST_F(DeviceStoreTest, AFileFromANewerSchemaIsReadWithoutChange) {
  {
    RawDb raw(path("newer.db"));
    ASSERT_EQ(raw.exec("PRAGMA journal_mode=WAL;"
                       "CREATE TABLE __rivet_schema_migrations (version VARCHAR(50) PRIMARY KEY "
                       "NOT NULL, run_on TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP);"
                       "INSERT INTO __rivet_schema_migrations (version) VALUES ('20240321081919'),"
                       " ('20241024044050'), ('20991231000000');"
                       "CREATE TABLE devices (id TEXT NOT NULL PRIMARY KEY, name VARCHAR NOT NULL,"
                       " model VARCHAR NOT NULL, os VARCHAR NOT NULL, os_version VARCHAR NOT NULL,"
                       " type VARCHAR NOT NULL, screen_size TEXT NULL, public_key BLOB NOT NULL,"
                       " created_at BIGINT NOT NULL, updated_at BIGINT NOT NULL, ips TEXT NULL,"
                       " nickname TEXT NULL);"
                       "INSERT INTO devices VALUES ('d', 'n', 'm', 'o', 'v', 'tv', NULL, x'01', 1,"
                       " 2, '::1', 'later');"
                       "PRAGMA wal_checkpoint(TRUNCATE);"),
              SQLITE_OK);
  }
  const std::string before = file_bytes(path("newer.db"));
  auto opened = open_device_store(path("newer.db"));
  ASSERT_TRUE(opened.has_value()) << opened.error().to_string();
  db_.emplace(std::move(*opened));
  auto migrated = run(db_->run_migrations(migrations()));
  ASSERT_TRUE(migrated.has_value()) << migrated.error().to_string();
  const auto rows = list(true);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].ips, "::1");
  EXPECT_EQ(file_bytes(path("newer.db")), before);
}

TEST_F(DeviceStoreTest, AFileThatIsNotADatabaseIsRefusedAndLeftAsItWas) {
  const std::string bytes = "this is not an SQLite file, just text that must stay as it is\n";
  std::ofstream(path("text.db"), std::ios::binary) << bytes;
  auto opened = open_device_store(path("text.db"));
  ASSERT_FALSE(opened.has_value());
  EXPECT_EQ(opened.error().to_string(), "Database: Query: file is not a database");
  EXPECT_EQ(file_bytes(path("text.db")), bytes);
}

}  // namespace
}  // namespace velmarin::devices
