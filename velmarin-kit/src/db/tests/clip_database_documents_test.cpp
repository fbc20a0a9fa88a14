#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velmarin-kit/src/db/testing/clip_database_fixture.hpp"
#include "velmarin-kit/src/docs/clip_doc.hpp"

namespace velmarin::kit::db {
namespace {

using docs::ClipDoc;
using docs::ClipDocSnapshot;
using docs::SnapshotSource;

class DocumentsTest : public testing::ClipDatabaseTest {
 protected:
  static ClipDoc doc(std::uint64_t revision, std::vector<std::string> bundles) {
    ClipDoc d;
    d.id = "D";
    d.title = "Title";
    d.tags = {"x", "y"};
    d.revision = revision;
    d.created_at = 500;
    d.local_device_id = "dev";
    std::int64_t at = 600;
    for (auto& b : bundles) d.snapshots.push_back({b, at++, SnapshotSource::Merge, {}, {}});
    return d;
  }
  static ClipDevice device() { return ClipDevice{"dev", "laptop", "Desk", "M1", "os", {}}; }

  SaveResult save(const ClipDoc& d) {
    return ok(clips->save_doc_rows(d, device(), "src-dev", 64, 0));
  }
  std::vector<std::string> snapshots() {
    std::vector<std::string> out;
    for (int i = 0;; ++i) {
      auto row = text(
          "SELECT id || '|' || bundle_id || '|' || created_at || '|' || source FROM "
          "doc_snapshots ORDER BY id LIMIT 1 OFFSET " +
          std::to_string(i));
      if (row.empty()) return out;
      out.push_back(row);
    }
  }
  std::string doc_row() {
    return text(
        "SELECT coalesce(title, '-') || '|' || coalesce(tags, '-') || '|' || "
        "coalesce(metadata, '-') || '|' || revision || '|' || coalesce(device_id, '-') "
        "FROM docs WHERE id = 'D'");
  }
};

TEST_F(DocumentsTest, SaveFollowsTheRevision) {
  const std::int64_t now = clock->unix_millis();
  EXPECT_EQ(save(doc(1, {"B1", "B2"})), (SaveResult{SaveOutcome::Created, now}));
  EXPECT_EQ(doc_row(), "Title|[\"x\",\"y\"]|-|1|dev");
  EXPECT_EQ(snapshots(), (std::vector<std::string>{"D:B1|B1|600|merge", "D:B2|B2|601|merge"}));
  EXPECT_EQ(text("SELECT type || '|' || created_at || '|' || updated_at || '|' || "
                 "source_device_id || '|' || byte_size FROM history_index WHERE id = 'D'"),
            "doc|500|" + std::to_string(now) + "|src-dev|64");

  // The same revision with one more snapshot changes nothing.
  clock->advance(std::chrono::milliseconds(10));
  EXPECT_EQ(save(doc(1, {"B1", "B2", "B3"})), (SaveResult{SaveOutcome::Unchanged, now}));
  EXPECT_EQ(snapshots().size(), 2u);

  // A greater revision adds only the new snapshot, once even when listed twice.
  const std::int64_t later = clock->unix_millis();
  EXPECT_EQ(save(doc(2, {"B1", "B2", "B3", "B3"})), (SaveResult{SaveOutcome::Updated, later}));
  EXPECT_EQ(snapshots().size(), 3u);
  EXPECT_EQ(snapshots()[2], "D:B3|B3|602|merge");
  EXPECT_EQ(text("SELECT updated_at FROM history_index WHERE id = 'D'"), std::to_string(later));

  // A smaller revision is ignored.
  EXPECT_EQ(save(doc(1, {"B9"})).outcome, SaveOutcome::Unchanged);
  EXPECT_EQ(text("SELECT revision FROM docs"), "2");
}

TEST_F(DocumentsTest, UnchangedSaveRecordsTheDeviceButNoEntry) {
  sql("INSERT INTO docs (id, revision) VALUES ('D', 9)");
  EXPECT_EQ(save(doc(3, {"B1"})), (SaveResult{SaveOutcome::Unchanged, 0}));
  EXPECT_EQ(count("history_index"), 0);
  EXPECT_EQ(count("doc_snapshots"), 0);
  EXPECT_EQ(count("clip_devices WHERE id = 'dev'"), 1);
}

TEST_F(DocumentsTest, DeviceIdIsKeptOnlyWhenItsRowExists) {
  ClipDoc d = doc(1, {});
  d.local_device_id = "unknown";
  save(d);
  EXPECT_EQ(text("SELECT coalesce(device_id, 'NULL') FROM docs"), "NULL");

  sql("UPDATE docs SET device_id = 'dev'");
  d.revision = 2;
  save(d);  // an absent device id keeps the stored one
  EXPECT_EQ(text("SELECT device_id FROM docs"), "dev");
}

TEST_F(DocumentsTest, AbsentValuesKeepStoredOnesAndEmptyTagsAreNull) {
  ClipDoc bare = doc(1, {});
  bare.tags.clear();
  bare.title.reset();
  save(bare);
  EXPECT_EQ(doc_row(), "-|-|-|1|dev");

  ClipDoc full = doc(2, {});
  full.metadata = docs::ClipDocMetadata{{{"k", "v"}}, "red", 0, true, std::nullopt};
  save(full);
  EXPECT_EQ(doc_row(),
            "Title|[\"x\",\"y\"]|{\"custom_fields\":{\"k\":\"v\"},\"color\":\"red\","
            "\"priority\":0,\"is_favorite\":true,\"project_id\":null}|2|dev");

  bare.revision = 3;
  save(bare);
  EXPECT_EQ(text("SELECT title || '|' || revision FROM docs"), "Title|3");
  EXPECT_NE(text("SELECT metadata FROM docs"), "");
}

TEST_F(DocumentsTest, TextJsonCannotCarryFailsBeforeAnyWork) {
  ClipDoc d = doc(1, {"B1"});
  d.tags = {std::string("\xff\xfe")};
  const std::string failure = err(clips->save_doc_rows(d, device(), std::nullopt, 0, 0));
  EXPECT_EQ(failure.rfind("Query: ", 0), 0u) << failure;
  EXPECT_NE(failure.find("UTF-8"), std::string::npos) << failure;
  EXPECT_EQ(count("docs"), 0);
  EXPECT_EQ(count("clip_devices"), 0);
}

TEST_F(DocumentsTest, DeleteLeavesATombstoneAndRemovesSnapshots) {
  save(doc(1, {"B1", "B2"}));
  ok(clips->delete_doc_row("D"));
  EXPECT_EQ(count("docs"), 0);
  EXPECT_EQ(count("doc_snapshots"), 0);
  EXPECT_EQ(count("history_index"), 0);
  EXPECT_EQ(text("SELECT kind || '|' || cloud_confirmed FROM tombstones WHERE id = 'D'"), "doc|0");

  // Again, after a confirmation: one tombstone, the new time, unconfirmed.
  sql("UPDATE tombstones SET cloud_confirmed = 1");
  clock->advance(std::chrono::milliseconds(7));
  ok(clips->delete_doc_row("D"));
  EXPECT_EQ(text("SELECT deleted_at || '|' || cloud_confirmed FROM tombstones"),
            std::to_string(clock->unix_millis()) + "|0");
}

TEST_F(DocumentsTest, DeleteTakesTheKindOfTheEntry) {
  entry("T", "template", 5);
  ok(clips->delete_doc_row("T"));
  ok(clips->delete_doc_row("nothing"));
  EXPECT_EQ(text("SELECT kind FROM tombstones WHERE id = 'T'"), "template");
  EXPECT_EQ(text("SELECT kind FROM tombstones WHERE id = 'nothing'"), "doc");
}

TEST_F(DocumentsTest, FailedEntryRemovalRollsTheDeleteBack) {
  save(doc(1, {"B1"}));
  sql("CREATE TRIGGER refuse_entry_delete BEFORE DELETE ON history_index "
      "BEGIN SELECT RAISE(ABORT, 'entry removal refused'); END");
  EXPECT_EQ(err(clips->delete_doc_row("D")), "Database: Query: entry removal refused");
  EXPECT_EQ(count("docs"), 1);
  EXPECT_EQ(count("doc_snapshots"), 1);
  EXPECT_EQ(count("tombstones"), 0);
}

}  // namespace
}  // namespace velmarin::kit::db
