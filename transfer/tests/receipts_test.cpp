#include "transfer/sync_items/receipts.hpp"

#include <gtest/gtest.h>

#include "stores/database/testing/database_fixture.hpp"
#include "transfer/sync_items/migrations.hpp"
#include "transfer/tests/statement_trace.hpp"

namespace velmarin::transfer::sync_items {
namespace {

class ReceiptsTest : public database::testing::DatabaseTest {
 protected:
  void SetUp() override { db_.emplace(open_ok(path("sync.db")).with_migrations(migrations())); }

  std::int64_t record(ReceiptKey key, std::int64_t deadline) {
    auto r = run(upsert_terminal_receipt(*db_, std::move(key), deadline));
    EXPECT_TRUE(r.has_value()) << r.error().to_string();
    return r.value_or(-1);
  }
  std::optional<std::int64_t> extend(ReceiptKey key, std::int64_t deadline) {
    auto r = run(extend_receipt_deadline(*db_, std::move(key), deadline));
    EXPECT_TRUE(r.has_value()) << r.error().to_string();
    return r.value_or(std::nullopt);
  }
  std::int64_t purge(std::int64_t now) {
    auto work = [now](database::Connection& c) { return purge_expired_receipts(c, now); };
    auto r = run(db_->write(std::move(work)));
    EXPECT_TRUE(r.has_value()) << r.error().to_string();
    return r.value_or(-1);
  }
  // The SQL texts a purge sends, as prepared.
  std::vector<std::string> purge_texts(std::int64_t now) {
    auto work = [now](database::Connection& c)
        -> std::expected<std::vector<std::string>, database::QueryError> {
      testing::StatementTrace trace(c);
      auto purged = purge_expired_receipts(c, now);
      if (!purged) return std::unexpected(std::move(purged).error());
      return trace.texts();
    };
    auto r = run(db_->write(std::move(work)));
    EXPECT_TRUE(r.has_value()) << r.error().to_string();
    return r.value_or(std::vector<std::string>{});
  }

  std::optional<database::Database> db_;
};

const ReceiptKey kKey{"relay", "s3", "peer", "t1"};

TEST_F(ReceiptsTest, ADeadlineNeverMovesBack) {
  EXPECT_EQ(record(kKey, 500), 500);
  EXPECT_EQ(record(kKey, 300), 500);
  EXPECT_EQ(record(kKey, 900), 900);
  EXPECT_EQ(extend(kKey, 100), 900);
  EXPECT_EQ(extend(kKey, 1200), 1200);
}

TEST_F(ReceiptsTest, EachKeyPartSeparatesReceipts) {
  EXPECT_EQ(record(kKey, 500), 500);
  for (auto key :
       {ReceiptKey{"live", "s3", "peer", "t1"}, ReceiptKey{"relay", "dav", "peer", "t1"},
        ReceiptKey{"relay", "s3", "other", "t1"}, ReceiptKey{"relay", "s3", "peer", "t2"}}) {
    EXPECT_EQ(record(key, 100), 100);
  }
  EXPECT_EQ(record(kKey, 1), 500);
}

TEST_F(ReceiptsTest, ExtendingAMissingReceiptCreatesNone) {
  EXPECT_EQ(extend(kKey, 700), std::nullopt);
  EXPECT_EQ(record(kKey, 10), 10);
}

TEST_F(ReceiptsTest, PurgeKeepsAReceiptWhoseDeadlineIsNow) {
  record(kKey, 500);
  record(ReceiptKey{"relay", "s3", "peer", "t2"}, 499);
  EXPECT_EQ(purge(500), 1);
  EXPECT_EQ(extend(kKey, 0), 500);
  EXPECT_EQ(purge(501), 1);
  EXPECT_EQ(extend(kKey, 0), std::nullopt);
  // The composed form, which the deadline index serves.
  EXPECT_EQ(purge_texts(0),
            std::vector<std::string>{"DELETE FROM `realtime_terminal_receipts` WHERE "
                                     "(`realtime_terminal_receipts`.`replay_deadline` < ?)"});
}

}  // namespace
}  // namespace velmarin::transfer::sync_items
