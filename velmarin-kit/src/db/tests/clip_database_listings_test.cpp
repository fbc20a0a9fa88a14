// ClipDatabase's reads by id list, listings, counts and pages, and the retention policy read,
// on a real "clips.db".

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "velmarin-kit/src/db/testing/clip_database_fixture.hpp"

namespace velmarin::kit::db {
namespace {

using Lines = std::vector<std::string>;

Lines ids_of(const std::vector<HistoryIndexRow>& rows) {
  Lines out;
  for (const auto& r : rows) out.push_back(r.id);
  return out;
}

Lines ids_of(const std::vector<ClipHistoryRow>& rows) {
  Lines out;
  for (const auto& r : rows) out.push_back(r.id);
  return out;
}

Lines sorted(Lines v) {
  std::sort(v.begin(), v.end());
  return v;
}

Lines numbered(int n, const std::string& prefix) {
  Lines ids;
  for (int i = 0; i < n; ++i) ids.push_back(prefix + std::to_string(i));
  return ids;
}

class ListingsTest : public testing::ClipDatabaseTest {
 protected:
  // A clip with both its rows.
  void clip(const std::string& id, std::int64_t updated_at,
            std::optional<std::int64_t> pinned_at = std::nullopt) {
    entry(id, "clip", updated_at, pinned_at);
    sql("INSERT INTO clips (id, change_time, change_count, item_ids) VALUES ('" + id + "', 1, 2, "
        "'e')");
  }
};

TEST_F(ListingsTest, ReadsOfIdListsKeepToTheirKindsAndStoredValues) {
  clip("c1", 10);
  entry("d1", "doc", 20);
  entry("t1", "template", 30);
  sql("UPDATE history_index SET byte_size = CASE id WHEN 'c1' THEN 100 WHEN 'd1' THEN -5 ELSE 0 "
      "END, sync_intent = CASE id WHEN 'd1' THEN 7 ELSE 1 END");
  const Lines ids = {"c1", "d1", "t1", "c1", "nobody"};
  // Unmeasured and impossible sizes add nothing.
  EXPECT_EQ(ok(clips->byte_size_sum(ids)), 100u);
  // Documents and templates have no update time here, however recent.
  EXPECT_EQ(ok(clips->read_updated_at(ids)), (UpdatedAtMap{{"c1", 10}}));
  // A stored intent outside 0 and 1 comes back as it is.
  EXPECT_EQ(ok(clips->read_sync_intents(ids)), (SyncIntentMap{{"c1", 1}, {"d1", 7}, {"t1", 1}}));
}

TEST_F(ListingsTest, SizeSumStopsAtTheLargestValue) {
  entry("a", "clip", 1);
  entry("b", "clip", 2);
  sql("UPDATE history_index SET byte_size = 9223372036854775807");
  EXPECT_EQ(ok(clips->byte_size_sum({"a", "b"})), 2 * 9223372036854775807ull);
  entry("c", "clip", 3);
  sql("UPDATE history_index SET byte_size = 9223372036854775807");
  EXPECT_EQ(ok(clips->byte_size_sum({"a", "b", "c"})), std::numeric_limits<std::uint64_t>::max());
}

TEST_F(ListingsTest, ListReadsCrossChunksInOneAnswer) {
  sql("BEGIN");
  const Lines ids = numbered(1801, "c");
  for (int i = 0; i < 1801; ++i) clip(ids[i], i);
  sql("COMMIT");
  EXPECT_EQ(ok(clips->read_updated_at(ids)).size(), 1801u);
  EXPECT_EQ(ok(clips->read_sync_intents(ids)).size(), 1801u);
  QueryPageFilter all;
  all.ids = ids;
  // The first chunk's rows come before the second's.
  const Lines page = ids_of(ok(clips->query_page(all)));
  ASSERT_EQ(page.size(), 1801u);
  EXPECT_EQ(std::set<std::string>(page.begin(), page.begin() + 900),
            std::set<std::string>(ids.begin(), ids.begin() + 900));
}

TEST_F(ListingsTest, TemplateRowIsReadWholeWithItsDevice) {
  sql("INSERT INTO clip_devices (id, name, model, os, type) VALUES ('dev', 'n', 'm', 'o', 't')");
  sql("INSERT INTO templates (id, name, tags, revision, device_id) VALUES ('T', 'Hi', '[\"a\"]', 3, "
      "'dev')");
  EXPECT_EQ(ok(clips->read_template("T")),
            (TemplateRow{"T", "Hi", std::nullopt, std::nullopt, "[\"a\"]", 3, "dev"}));
  EXPECT_EQ(ok(clips->read_template("nobody")), std::nullopt);
}

TEST_F(ListingsTest, IdsWithoutPreviewTypeInIdOrder) {
  entry("c3", "clip", 1);
  entry("c1", "clip", 1);
  entry("c2", "clip", 1);
  entry("d0", "doc", 1);
  sql("UPDATE history_index SET preview_type = 'image' WHERE id = 'c2'");
  EXPECT_EQ(ok(clips->list_ids_without_preview_type("clip", 10, 0)), (Lines{"c1", "c3"}));
  EXPECT_EQ(ok(clips->list_ids_without_preview_type("clip", 1, 1)), (Lines{"c3"}));
  EXPECT_TRUE(ok(clips->list_ids_without_preview_type("clip", 10, 5)).empty());
}

TEST_F(ListingsTest, ClipListingsLeaveDocumentsAndTemplatesOut) {
  clip("old", 10, 100);
  clip("mid", 20);
  clip("new", 30);
  entry("doc", "doc", 40, 5);
  entry("tpl", "template", 50);
  EXPECT_EQ(ok(clips->list_clip_ids_by_update(true)), (Lines{"old", "mid", "new"}));
  EXPECT_EQ(ok(clips->list_clip_ids_by_update(false)), (Lines{"new", "mid", "old"}));
  EXPECT_EQ(ok(clips->list_clip_ids_window(PinFilter::Unpinned, FirstCount{1}, false)),
            Lines{"new"});
  EXPECT_TRUE(ok(clips->list_clip_ids_window(PinFilter::Any, FirstCount{0}, false)).empty());
  // The upper bound is exclusive and takes every match, however many.
  EXPECT_EQ(ok(clips->list_clip_ids_window(PinFilter::Any, UpdatedBefore{30}, true)),
            (Lines{"old", "mid"}));
  EXPECT_EQ(ok(clips->list_clip_ids_window(PinFilter::Pinned, UpdatedBefore{100}, true)),
            Lines{"old"});
  EXPECT_EQ(sorted(ok(clips->list_pinned_ids())), (Lines{"doc", "old"}));

  const auto candidates = ok(clips->list_retention_candidates(false));
  ASSERT_EQ(candidates.size(), 3u);
  EXPECT_EQ(candidates.front().id, "new");
  EXPECT_EQ(candidates.back(), (RetentionCandidateRow{"old", 0, 100, 10}));
  EXPECT_EQ(ok(clips->list_retention_candidates(true)).size(), 2u);
}

TEST_F(ListingsTest, CountsAndPagesOfClipsNeedBothRows) {
  clip("a", 10, 1);
  clip("b", 20);
  entry("entry_only", "clip", 30);
  sql("INSERT INTO clips (id, change_time, change_count, item_ids) VALUES ('row_only', 1, 1, '')");
  entry("d", "doc", 40);
  EXPECT_EQ(ok(clips->count_clips(PinFilter::Any)), 2);
  EXPECT_EQ(ok(clips->count_clips(PinFilter::Pinned)), 1);
  EXPECT_EQ(ok(clips->count_clips(PinFilter::Unpinned)), 1);
  EXPECT_EQ(ok(clips->count_entries(std::nullopt)), 4);
  EXPECT_EQ(ok(clips->count_entries("doc")), 1);
  EXPECT_EQ(ok(clips->count_pinned()), 1);

  EXPECT_EQ(ids_of(ok(clips->list_clip_rows(false))), (Lines{"b", "a"}));
  const auto rows = ok(clips->list_clip_rows(true));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].item_ids, "e");
  EXPECT_EQ(rows[0].created_at, 10);
  EXPECT_EQ(ids_of(ok(clips->list_clip_rows_page(1, std::nullopt, PinFilter::Any, false))),
            Lines{"b"});
  EXPECT_EQ(ids_of(ok(clips->list_clip_rows_page(10, 1, PinFilter::Any, false))), Lines{"a"});
  EXPECT_TRUE(ok(clips->list_clip_rows_page(10, 5, PinFilter::Any, false)).empty());
  // A negative limit is SQLite's "no limit".
  EXPECT_EQ(ok(clips->list_clip_rows_page(-1, std::nullopt, PinFilter::Unpinned, true)).size(), 1u);
}

TEST_F(ListingsTest, PagesOfWholeEntriesOfAllKinds) {
  clip("a", 10);
  entry("d", "doc", 20);
  entry("t", "template", 30);
  EXPECT_EQ(ids_of(ok(clips->list_history_page(2, std::nullopt, std::nullopt, false))),
            (Lines{"t", "d"}));
  EXPECT_EQ(ids_of(ok(clips->list_history_page(2, 2, std::nullopt, false))), Lines{"a"});
  EXPECT_EQ(ids_of(ok(clips->list_history_page(10, std::nullopt, "doc", true))), Lines{"d"});
}

TEST_F(ListingsTest, QueryPageFiltersAnIdSetInTheFiltersOrder) {
  clip("c1", 10);
  clip("c2", 20, 5);
  entry("d1", "doc", 30);
  sql("UPDATE history_index SET preview_type = 'plain_text', source_site_id = '' WHERE id = 'c1'");
  sql("UPDATE history_index SET preview_type = 'image' WHERE id = 'c2'");
  QueryPageFilter f;
  f.ids = {"c1", "c2", "d1", "c1", "missing"};
  EXPECT_EQ(sorted(ids_of(ok(clips->query_page(f)))), (Lines{"c1", "c2", "d1"}));
  f.kinds = {"clip"};
  EXPECT_EQ(sorted(ids_of(ok(clips->query_page(f)))), (Lines{"c1", "c2"}));
  f.pin = PinFilter::Unpinned;
  EXPECT_EQ(ids_of(ok(clips->query_page(f))), Lines{"c1"});
  f.pin = PinFilter::Any;
  f.time_range = TimeRange{10, 20};  // from kept, to dropped
  EXPECT_EQ(ids_of(ok(clips->query_page(f))), Lines{"c1"});
  f.time_range.reset();
  f.preview_types = {"image"};
  EXPECT_EQ(ids_of(ok(clips->query_page(f))), Lines{"c2"});
  f.preview_types.clear();
  // An empty source id matches only the empty text, never NULL.
  f.source_site_id = "";
  EXPECT_EQ(ids_of(ok(clips->query_page(f))), Lines{"c1"});
}

TEST_F(ListingsTest, RetentionPolicyIsHandedOverUndecoded) {
  EXPECT_EQ(ok(clips->read_retention_policy()), std::nullopt);
  sql("INSERT INTO retention_policy (id, policy_json, updated_at) VALUES (1, 'not json {', 5)");
  EXPECT_EQ(ok(clips->read_retention_policy()),
            (RetentionPolicyRow{"not json {", std::nullopt}));
  sql("UPDATE retention_policy SET last_executed_at = 77");
  EXPECT_EQ(ok(clips->read_retention_policy()), (RetentionPolicyRow{"not json {", 77}));
}

}  // namespace
}  // namespace velmarin::kit::db
