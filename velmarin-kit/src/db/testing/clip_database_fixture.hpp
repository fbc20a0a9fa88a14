#pragma once

// Test support for ClipDatabase: a fresh "clips.db" file per test, migrated on first use, a
// manual clock (retry sleeps pass at once unless a test holds them), and a plain SQLite
// connection for seeding and inspecting rows from outside the handle.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "base/async_clock.hpp"
#include "stores/database/testing/database_fixture.hpp"
#include "velmarin-kit/src/db/handle/clip_database.hpp"
#include "velmarin-kit/src/db/schema/clips_migrations.hpp"

namespace velmarin::kit::db::testing {

class ClipDatabaseTest : public database::testing::DatabaseTest {
 protected:
  void SetUp() override {
    clock->set_auto_advance(true);
    auto opened = ClipDatabase::open(path("clips.db"), options());
    ASSERT_TRUE(opened) << opened.error().to_string();
    clips = std::make_unique<ClipDatabase>(std::move(*opened));
    auto migrated = run(clips->database().run_migrations(clips_migrations()));
    ASSERT_TRUE(migrated) << migrated.error().to_string();
    raw = std::make_unique<database::testing::RawDb>(path("clips.db"));
  }

  database::OpenOptions options() const {
    database::OpenOptions o;
    o.clock = clock;
    o.busy_timeout = std::chrono::milliseconds(20);
    return o;
  }

  // Runs a method and unwraps its value; a failure fails the test.
  template <class T>
  T ok(ClipDbResult<T> call) {
    auto r = run(std::move(call));
    if (!r) {
      ADD_FAILURE() << "failed: " << r.error().to_string();
      if constexpr (!std::is_void_v<T>) return T{};
    }
    if constexpr (!std::is_void_v<T>) return std::move(*r);
  }

  // Runs a method that must fail; its error text.
  template <class T>
  std::string err(ClipDbResult<T> call) {
    auto r = run(std::move(call));
    if (r) {
      ADD_FAILURE() << "succeeded where a failure was expected";
      return {};
    }
    return r.error().to_string();
  }

  void sql(const std::string& text) {
    ASSERT_EQ(raw->exec(text), 0) << text << ": " << sqlite3_errmsg(raw->get());
  }
  std::string text(const std::string& query) { return raw->text(query); }
  std::int64_t count(const std::string& table_and_where) {
    return std::stoll(raw->text("SELECT count(*) FROM " + table_and_where));
  }

  // A history entry written from outside the handle.
  void entry(const std::string& id, const std::string& type, std::int64_t updated_at,
             std::optional<std::int64_t> pinned_at = std::nullopt) {
    sql("INSERT INTO history_index (id, type, created_at, updated_at, pinned_at) VALUES ('" + id +
        "', '" + type + "', " + std::to_string(updated_at) + ", " + std::to_string(updated_at) +
        ", " + (pinned_at ? std::to_string(*pinned_at) : "NULL") + ")");
  }

  std::shared_ptr<base::ManualClock> clock = std::make_shared<base::ManualClock>();
  std::unique_ptr<ClipDatabase> clips;
  std::unique_ptr<database::testing::RawDb> raw;
};

}  // namespace velmarin::kit::db::testing
