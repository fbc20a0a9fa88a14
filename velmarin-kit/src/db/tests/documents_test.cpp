#include "velmarin-kit/src/db/statements/documents.hpp"

#include <gtest/gtest.h>

#include "velmarin-kit/src/db/testing/clips_db_fixture.hpp"

namespace velmarin::kit::db {
namespace {

using testing::ClipsDb;
using Lines = std::vector<std::string>;

class Documents : public ClipsDb {
 protected:
  void SetUp() override {
    ClipsDb::SetUp();
    exec("INSERT INTO clip_devices VALUES ('dev', 'n', 'm', 'o', 't')");
  }
  DocRow doc(std::int64_t revision, std::optional<std::string> title = "Title") {
    return DocRow{"d1", std::move(title), R"(["x"])", std::nullopt, "b1", revision, "dev"};
  }
  std::string stored() {
    return one(
        "SELECT ifnull(title, 'NULL'), ifnull(tags, 'NULL'), ifnull(metadata, 'NULL'), "
        "ifnull(current_snapshot_id, 'NULL'), revision, ifnull(device_id, 'NULL') FROM docs");
  }
};

TEST_F(Documents, SaveFollowsTheRevision) {
  const std::int64_t t0 = clock_.unix_millis();
  auto created = save_doc_row(*conn_, doc(3), 3, clock_).value();
  EXPECT_EQ(created.outcome, RowWriteOutcome::Created);
  EXPECT_EQ(created.updated_at, t0);
  EXPECT_EQ(stored(), R"(Title|["x"]|NULL|b1|3|dev)");

  // Same revision: nothing written; the time is the history row's, 0 without one.
  auto same = save_doc_row(*conn_, doc(3, "Other"), 3, clock_).value();
  EXPECT_EQ(same.outcome, RowWriteOutcome::Unchanged);
  EXPECT_EQ(same.updated_at, 0);
  history("d1", "doc", 777);
  EXPECT_EQ(save_doc_row(*conn_, doc(2), 2, clock_).value().updated_at, 777);
  EXPECT_EQ(stored(), R"(Title|["x"]|NULL|b1|3|dev)");

  // Higher revision: overwritten, an absent title keeps the stored one.
  clock_.advance(std::chrono::milliseconds(5));
  trace();
  auto updated = save_doc_row(*conn_, doc(4, std::nullopt), 4, clock_).value();
  EXPECT_EQ(updated.outcome, RowWriteOutcome::Updated);
  EXPECT_EQ(updated.updated_at, t0 + 5);
  EXPECT_EQ(stored(), R"(Title|["x"]|NULL|b1|4|dev)");
  EXPECT_EQ(traced("UPDATE"), Lines{"UPDATE `docs` SET `tags` = ?, `current_snapshot_id` = ?, "
                                    "`revision` = ?, `device_id` = ? WHERE (`docs`.`id` = ?)"});
}

TEST_F(Documents, RevisionBeyondTheSignedRangeIsClamped) {
  ASSERT_TRUE(save_doc_row(*conn_, doc(1), 1, clock_));
  auto w = save_doc_row(*conn_, doc(INT64_MAX), UINT64_MAX, clock_).value();
  EXPECT_EQ(w.outcome, RowWriteOutcome::Updated);
  EXPECT_EQ(save_doc_row(*conn_, doc(INT64_MAX), UINT64_MAX, clock_).value().outcome,
            RowWriteOutcome::Unchanged);
}

TEST_F(Documents, InsertWritesOnlyPresentValues) {
  trace();
  const DocRow bare{"d2", {}, {}, {}, {}, 1, {}};
  EXPECT_EQ(insert_doc_row(*conn_, bare).value(), bare);
  EXPECT_EQ(traced("INSERT"), Lines{"INSERT INTO `docs` (`id`, `revision`) VALUES (?, ?)"});
  EXPECT_EQ(find_doc_row(*conn_, "none").value(), std::nullopt);
  EXPECT_EQ(load_doc_row(*conn_, "none").error().to_string(), "Record not found");
  EXPECT_EQ(update_doc_row(*conn_, DocRow{"none", {}, {}, {}, {}, 1, {}}).error().to_string(),
            "Record not found");
}

TEST_F(Documents, UnknownDeviceIsAForeignKeyViolation) {
  DocRow row = doc(1);
  row.device_id = "nobody";
  auto r = insert_doc_row(*conn_, row);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().constraint, database::ConstraintKind::ForeignKey);
}

TEST_F(Documents, SnapshotsAreRecordedOncePerBundle) {
  ASSERT_TRUE(save_doc_row(*conn_, doc(1), 1, clock_));
  const DocSnapshotRow first = doc_snapshot_row("d1", "b1", 10, "user_edit");
  EXPECT_EQ(first.id, "d1:b1");
  EXPECT_EQ(insert_doc_snapshot(*conn_, first).value(), first);
  const DocSnapshotRow again = doc_snapshot_row("d1", "b1", 99, "sync");
  EXPECT_EQ(insert_doc_snapshot(*conn_, again).value(), first);
  ASSERT_TRUE(insert_doc_snapshot(*conn_, doc_snapshot_row("d1", "b2", 20, "merge")));
  EXPECT_EQ(doc_snapshot_bundle_ids(*conn_, "d1").value(), (std::set<std::string>{"b1", "b2"}));
  EXPECT_TRUE(doc_snapshot_bundle_ids(*conn_, "other").value().empty());

  // Deleting the document takes its snapshots with it; a second delete finds nothing.
  EXPECT_EQ(delete_doc_row_by_id(*conn_, "d1").value(), 1);
  EXPECT_EQ(one("SELECT count(*) FROM doc_snapshots"), "0");
  EXPECT_EQ(delete_doc_row_by_id(*conn_, "d1").value(), 0);
}

}  // namespace
}  // namespace velmarin::kit::db
