#include "velmarin-kit/src/db/statements/allow_list.hpp"

#include <gtest/gtest.h>

#include "velmarin-kit/src/db/statements/history_reads.hpp"
#include "velmarin-kit/src/db/testing/clips_db_fixture.hpp"

namespace velmarin::kit::db {
namespace {

using testing::ClipsDb;
using Lines = std::vector<std::string>;

class AllowList : public ClipsDb {
 protected:
  Lines listed() { return rows("SELECT id FROM temp_history_whitelist ORDER BY id"); }
};

TEST_F(AllowList, HoldsExactlyTheLastFilledIdsOnce) {
  history("a", "clip", 1);
  history("b", "clip", 2);
  const std::vector<std::string> aba{"a", "b", "a", "not_in_history"};
  ASSERT_TRUE(fill_history_allow_list(*conn_, aba));
  EXPECT_EQ(listed(), (Lines{"a", "b", "not_in_history"}));
  HistoryRowFilter f;
  f.ids = aba;
  EXPECT_EQ(filtered_updated_times(*conn_, f).value().size(), 2u);

  const std::vector<std::string> c{"c"};
  ASSERT_TRUE(fill_history_allow_list(*conn_, c));
  EXPECT_EQ(listed(), Lines{"c"});

  ASSERT_TRUE(fill_history_allow_list(*conn_, {}));
  EXPECT_TRUE(listed().empty());
  f.ids = std::vector<std::string>{};
  EXPECT_TRUE(filtered_updated_times(*conn_, f).value().empty());
  f.ids.reset();
  EXPECT_EQ(filtered_updated_times(*conn_, f).value().size(), 2u);
}

TEST_F(AllowList, NineHundredIdsToATransaction) {
  std::vector<std::string> ids;
  for (int i = 0; i < 901; ++i) ids.push_back("id" + std::to_string(i));
  trace();
  ASSERT_TRUE(fill_history_allow_list(*conn_, ids));
  EXPECT_EQ(traced("BEGIN").size(), 2u);
  EXPECT_EQ(traced("COMMIT").size(), 2u);
  EXPECT_EQ(traced("INSERT").size(), 901u);
  EXPECT_EQ(traced("INSERT").front(),
            "INSERT OR IGNORE INTO `temp_history_whitelist` (`id`) VALUES (?)");
  EXPECT_EQ(traced("CREATE"), Lines{"CREATE TEMP TABLE IF NOT EXISTS temp_history_whitelist (id "
                                    "TEXT PRIMARY KEY) WITHOUT ROWID"});
  EXPECT_EQ(traced("DELETE"), Lines{"DELETE FROM `temp_history_whitelist`"});
  EXPECT_EQ(one("SELECT count(*) FROM temp_history_whitelist"), "901");
}

TEST_F(AllowList, InsideATransactionItUsesASavepoint) {
  exec("BEGIN");
  const std::vector<std::string> ids{"a"};
  ASSERT_TRUE(fill_history_allow_list(*conn_, ids));
  EXPECT_TRUE(conn_->in_transaction());
  exec("COMMIT");
  EXPECT_EQ(listed(), Lines{"a"});
}

// ABORT leaves the chunk's transaction for the fill to roll back; ROLLBACK ends it inside
// SQLite first, as a full disk can. Either way the insert's own error is what the fill reports.
TEST_F(AllowList, AFailedChunkIsRolledBackAndEarlierChunksStay) {
  for (const char* raise : {"ABORT", "ROLLBACK"}) {
    SCOPED_TRACE(raise);
    ASSERT_TRUE(fill_history_allow_list(*conn_, {}));
    exec(std::string("CREATE TEMP TRIGGER refuse BEFORE INSERT ON temp_history_whitelist WHEN "
                     "NEW.id = 'bad' BEGIN SELECT RAISE(") +
         raise + ", 'forced failure'); END");
    std::vector<std::string> ids;
    for (int i = 0; i < 900; ++i) ids.push_back("ok" + std::to_string(i));
    ids.push_back("fine");
    ids.push_back("bad");
    auto r = fill_history_allow_list(*conn_, ids);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().to_string(), "forced failure");
    EXPECT_FALSE(conn_->in_transaction());
    EXPECT_FALSE(conn_->transaction_failed());
    EXPECT_EQ(one("SELECT count(*) FROM temp_history_whitelist"), "900");
    EXPECT_EQ(one("SELECT count(*) FROM temp_history_whitelist WHERE id = 'fine'"), "0");
    exec("DROP TRIGGER refuse");
  }
}

// Inside the caller's transaction a ROLLBACK raised by the insert ends that transaction too:
// there is no savepoint left to undo, and the insert's error is reported.
TEST_F(AllowList, AFailureThatEndsTheCallersTransactionReportsTheInsertError) {
  ASSERT_TRUE(fill_history_allow_list(*conn_, {}));
  exec(
      "CREATE TEMP TRIGGER refuse BEFORE INSERT ON temp_history_whitelist WHEN NEW.id = 'bad' "
      "BEGIN SELECT RAISE(ROLLBACK, 'forced failure'); END");
  exec("BEGIN");
  const std::vector<std::string> ids{"a", "bad"};
  auto r = fill_history_allow_list(*conn_, ids);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().to_string(), "forced failure");
  EXPECT_FALSE(conn_->in_transaction());
  EXPECT_FALSE(conn_->transaction_failed());
}

TEST_F(AllowList, EachConnectionHasItsOwnList) {
  history("a", "clip", 1, 10);
  history("b", "clip", 2, 20);
  auto other = open();
  HistoryRowFilter fa;
  fa.ids = std::vector<std::string>{"a"};
  HistoryRowFilter fb;
  fb.ids = std::vector<std::string>{"b"};
  ASSERT_TRUE(fill_history_allow_list(*conn_, *fa.ids));
  ASSERT_TRUE(fill_history_allow_list(*other, *fb.ids));
  EXPECT_EQ(matched_size_sum(*conn_, fa).value(), 10);
  EXPECT_EQ(matched_size_sum(*other, fb).value(), 20);
  EXPECT_EQ(listed(), Lines{"a"});
}

}  // namespace
}  // namespace velmarin::kit::db
