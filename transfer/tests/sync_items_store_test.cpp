#include "base/async_clock.hpp"
#include "transfer/sync_items/store.hpp"

#include <gtest/gtest.h>

#include "stores/database/testing/database_fixture.hpp"
#include "transfer/sync_items/migrations.hpp"
#include "transfer/sync_items/rows.hpp"
#include "transfer/tests/statement_trace.hpp"

namespace velmarin::transfer::sync_items {
namespace {

using Texts = std::vector<std::string>;

constexpr const char* kColumns =
    "`sync_items`.`local_id`, `sync_items`.`cloud_id`, `sync_items`.`created_at`, "
    "`sync_items`.`updated_at`, `sync_items`.`status`, `sync_items`.`is_deleted`, "
    "`sync_items`.`metadata`, `sync_items`.`item_type`, `sync_items`.`retry_count`";

SyncItemRow item(std::string local, std::optional<std::string> cloud, std::int64_t at) {
  SyncItemRow row;
  row.local_id = std::move(local);
  row.cloud_id = std::move(cloud);
  row.created_at = at;
  row.updated_at = at;
  row.status = 1;
  return row;
}

class SyncItemsStoreTest : public database::testing::DatabaseTest {
 protected:
  void SetUp() override { db_.emplace(open_ok(path("sync.db")).with_migrations(migrations())); }

  template <class T>
  T ok(Op<T> op) {
    auto r = run(std::move(op));
    EXPECT_TRUE(r.has_value()) << r.error().to_string();
    if constexpr (!std::is_void_v<T>) return r ? std::move(*r) : T{};
  }
  std::vector<SyncItemRow> all() { return ok(list_items(*db_, true)); }

  // Runs `body` on a pooled connection and returns the SQL texts it sent.
  template <class Body>
  Texts traced(Body body) {
    auto work = [body](database::Connection& c) -> std::expected<Texts, database::QueryError> {
      testing::StatementTrace trace(c);
      body(c);
      return trace.texts();
    };
    return ok(db_->read(std::move(work)));
  }

  std::optional<database::Database> db_;
};

TEST_F(SyncItemsStoreTest, SavingANewItemInsertsOnlyTheValuesItHas) {
  const auto texts = traced([](database::Connection& c) {
    EXPECT_TRUE(save_item(c, item("l1", std::nullopt, 10), false));
  });
  EXPECT_EQ(texts,
            (Texts{std::string("SELECT EXISTS (SELECT ") + kColumns +
                       " FROM `sync_items` WHERE (`sync_items`.`local_id` = ?))",
                   "INSERT INTO `sync_items` (`local_id`, `created_at`, `updated_at`, `status`, "
                   "`is_deleted`, `retry_count`) VALUES (?, ?, ?, ?, ?, ?)"}));
  EXPECT_EQ(all(), std::vector<SyncItemRow>{item("l1", std::nullopt, 10)});
  // Without a cloud id the item is found by its local id only.
  EXPECT_EQ(ok(get_item(*db_, "l1", false)), item("l1", std::nullopt, 10));
  EXPECT_EQ(ok(get_item(*db_, "l1", true)), std::nullopt);
}

TEST_F(SyncItemsStoreTest, SavingAnExistingItemKeepsWhatTheItemLacks) {
  auto first = item("l1", "c1", 10);
  first.metadata = R"({"name":"a.clippack"})";
  first.item_type = "clip";
  first.retry_count = 2;
  ok(save_item(*db_, first, false));

  auto second = item("l1", std::nullopt, 99);
  second.status = 8;
  second.is_deleted = true;
  const auto texts =
      traced([&](database::Connection& c) { EXPECT_TRUE(save_item(c, second, false)); });
  EXPECT_EQ(texts.back(),
            "UPDATE `sync_items` SET `updated_at` = ?, `status` = ?, `is_deleted` = ? WHERE "
            "(`sync_items`.`local_id` = ?)");

  auto expected = first;
  expected.updated_at = 99;
  expected.status = 8;
  expected.is_deleted = true;
  EXPECT_EQ(all(), std::vector<SyncItemRow>{expected});

  auto by_cloud = item("other", "c1", 5);
  by_cloud.metadata = "{}";
  const auto cloud_texts =
      traced([&](database::Connection& c) { EXPECT_TRUE(save_item(c, by_cloud, true)); });
  EXPECT_EQ(cloud_texts.back(),
            "UPDATE `sync_items` SET `updated_at` = ?, `status` = ?, `is_deleted` = ?, "
            "`metadata` = ?, `cloud_id` = ? WHERE (`sync_items`.`cloud_id` = ?)");
  EXPECT_EQ(all()[0].metadata, "{}");
  EXPECT_EQ(all()[0].local_id, "l1");
}

TEST_F(SyncItemsStoreTest, SavingByCloudIdWithoutOneWritesNothing) {
  const auto texts = traced([](database::Connection& c) {
    EXPECT_TRUE(save_item(c, item("l1", std::nullopt, 1), true));
  });
  EXPECT_EQ(texts, Texts{});
  EXPECT_EQ(ok(count_items(*db_)), 0);
}

TEST_F(SyncItemsStoreTest, AnUnknownCloudIdOverAStoredLocalIdFailsAndChangesNothing) {
  ok(save_item(*db_, item("l1", "c1", 10), false));
  auto clash = item("l1", "c2", 20);
  auto saved = run(save_item(*db_, clash, true));
  ASSERT_FALSE(saved.has_value());
  ASSERT_NE(saved.error().query_error(), nullptr);
  EXPECT_EQ(saved.error().query_error()->constraint, database::ConstraintKind::Unique);
  EXPECT_EQ(all(), std::vector<SyncItemRow>{item("l1", "c1", 10)});
}

TEST_F(SyncItemsStoreTest, ASaveOfManyThatFailsLeavesNothing) {
  EXPECT_EQ(ok(count_items(*db_)), 0);  // migrates the file
  {
    database::testing::RawDb raw(path("sync.db"));
    ASSERT_EQ(raw.exec("CREATE TRIGGER refuse_b BEFORE INSERT ON sync_items WHEN NEW.local_id = "
                       "'b' BEGIN SELECT RAISE(ABORT, 'refused'); END"),
              SQLITE_OK);
  }
  auto saved = run(save_items(*db_, {item("a", std::nullopt, 1), item("b", std::nullopt, 2)}));
  ASSERT_FALSE(saved.has_value());
  EXPECT_EQ(saved.error().to_string(), "Query: refused");
  EXPECT_EQ(ok(count_items(*db_)), 0);
}

TEST_F(SyncItemsStoreTest, ReadsListsAndPagesByCreationTime) {
  ok(save_items(*db_, {item("a", "ca", 2), item("b", "cb", 3), item("c", std::nullopt, 1)}));
  auto ids = [](const std::vector<SyncItemRow>& rows) {
    std::string out;
    for (const auto& r : rows) out += r.local_id;
    return out;
  };
  EXPECT_EQ(ids(ok(list_items(*db_, true))), "cab");
  EXPECT_EQ(ids(ok(list_items(*db_, false))), "bac");
  EXPECT_EQ(ids(ok(list_page(*db_, 2, std::nullopt, false))), "ba");
  EXPECT_EQ(ids(ok(list_page(*db_, 2, 1, true))), "ab");
  EXPECT_EQ(ids(ok(get_items(*db_, {"cb", "ca", "cb"}, true))).size(), 2u);
  EXPECT_EQ(ids(ok(get_items(*db_, {}, false))), "");

  const auto texts = traced([](database::Connection& c) {
    EXPECT_TRUE(read_page(c, 5, std::nullopt, false));
    EXPECT_TRUE(read_page(c, 5, 10, true));
    const std::vector<std::string> none;
    EXPECT_TRUE(read_items(c, none, true));
    EXPECT_TRUE(count_items(c));
  });
  EXPECT_EQ(texts,
            (Texts{std::string("SELECT ") + kColumns +
                       " FROM `sync_items` ORDER BY `sync_items`.`created_at` DESC LIMIT ?",
                   std::string("SELECT ") + kColumns +
                       " FROM `sync_items` ORDER BY `sync_items`.`created_at` ASC LIMIT ? OFFSET ?",
                   std::string("SELECT ") + kColumns + " FROM `sync_items` WHERE (1=0)",
                   "SELECT COUNT(*) FROM `sync_items`"}));
}

TEST_F(SyncItemsStoreTest, KeyedSettersChangeOnlyMatchingRows) {
  ok(save_item(*db_, item("l1", "c1", 10), false));
  EXPECT_EQ(ok(update_status(*db_, "c1", 8, true)), 1);
  EXPECT_EQ(ok(update_status(*db_, "nobody", 8, false)), 0);
  EXPECT_EQ(ok(increment_retry_count(*db_, "l1", false)), 1);
  EXPECT_EQ(ok(increment_retry_count(*db_, "c1", true)), 1);
  EXPECT_EQ(all()[0].retry_count, 2);
  EXPECT_EQ(ok(update_retry_count(*db_, "l1", false)), 1);
  EXPECT_EQ(ok(mark_deleted(*db_, "c1", true)), 1);
  auto stored = all()[0];
  EXPECT_EQ(stored.status, 8);
  EXPECT_EQ(stored.retry_count, 0);
  EXPECT_TRUE(stored.is_deleted);

  // An absent cloud id binds NULL, which no row matches.
  const auto texts = traced([](database::Connection& c) {
    EXPECT_EQ(set_status(c, ItemKey::cloud(std::nullopt), 3), 0);
    EXPECT_EQ(add_retry_count(c, ItemKey::local("l1"), 2), 1);
  });
  EXPECT_EQ(texts,
            (Texts{"UPDATE `sync_items` SET `status` = ? WHERE (`sync_items`.`cloud_id` = ?)",
                   "UPDATE `sync_items` SET `retry_count` = (`sync_items`.`retry_count` + ?) "
                   "WHERE (`sync_items`.`local_id` = ?)"}));
  EXPECT_EQ(all()[0].retry_count, 2);
}

TEST_F(SyncItemsStoreTest, StatusesOfManyTakeTheClockTimeAndDeletesRemoveRows) {
  ok(save_items(*db_, {item("a", "ca", 1), item("b", "cb", 2)}));
  auto clock = std::make_shared<base::ManualClock>();
  ok(set_statuses(*db_, {{"a", 4, true}, {"zz", 4, true}}, clock));
  EXPECT_EQ(all()[0].updated_at, clock->unix_millis());
  EXPECT_EQ(all()[0].status, 4);
  EXPECT_EQ(all()[1].updated_at, 2);

  EXPECT_EQ(ok(delete_item(*db_, "ca", true)), 1);
  EXPECT_EQ(ok(delete_item(*db_, "ca", true)), 0);
  EXPECT_EQ(ok(clear_items(*db_)), 1);
  EXPECT_EQ(ok(count_items(*db_)), 0);
}

}  // namespace
}  // namespace velmarin::transfer::sync_items
