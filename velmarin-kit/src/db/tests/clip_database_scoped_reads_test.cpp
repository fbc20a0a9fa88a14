// ClipDatabase's reads under a composite filter, whose ids go through the connection's
// allow-list.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "velmarin-kit/src/db/testing/clip_database_fixture.hpp"

namespace velmarin::kit::db {
namespace {

using Lines = std::vector<std::string>;

Lines size_and_id(const std::vector<HistoryIndexRow>& rows) {
  Lines out;
  for (const auto& r : rows) out.push_back(std::to_string(r.byte_size) + "," + r.id);
  return out;
}

class ScopedReadsTest : public testing::ClipDatabaseTest {
 protected:
  void sized(const std::string& id, const std::string& type, std::int64_t updated_at,
             std::int64_t size, const std::string& more = "") {
    entry(id, type, updated_at);
    sql("UPDATE history_index SET byte_size = " + std::to_string(size) + more + " WHERE id = '" +
        id + "'");
  }
  // The four storage figures of one filter: page size, count, sum, unaccounted.
  std::string figures(const HistoryIndexFilter& f) {
    return std::to_string(ok(clips->list_storage_page(f, std::nullopt, 100, true)).size()) + "|" +
           std::to_string(ok(clips->count_storage_items(f))) + "|" +
           std::to_string(ok(clips->sum_storage_bytes(f))) + "|" +
           std::to_string(ok(clips->count_unaccounted_items(f)));
  }
};

TEST_F(ScopedReadsTest, CursorPagesInBothDirectionsWithoutRepeats) {
  sized("b", "clip", 1, 30);
  sized("c", "clip", 2, 20);
  sized("a", "clip", 3, 20);
  sized("d", "clip", 4, 10);
  sized("z", "clip", 5, 0);
  EXPECT_EQ(size_and_id(ok(clips->list_storage_page({}, SizeCursor{20, "c"}, 10, true))),
            (Lines{"20,a", "10,d"}));
  EXPECT_EQ(size_and_id(ok(clips->list_storage_page({}, SizeCursor{20, "a"}, 10, false))),
            (Lines{"20,c", "30,b"}));
  EXPECT_TRUE(ok(clips->list_storage_page({}, std::nullopt, 0, true)).empty());
  // A negative limit is no limit; the unmeasured entry is never on a page.
  EXPECT_EQ(ok(clips->list_storage_page({}, std::nullopt, -1, true)).size(), 4u);
}

TEST_F(ScopedReadsTest, AllowListRestrictsEveryReadOnceAndAnEmptyListAdmitsNothing) {
  sized("a", "clip", 10, 5);
  sized("b", "clip", 20, 7);
  sized("u", "clip", 30, 0);
  HistoryIndexFilter f;
  f.ids = Lines{"a", "a", "u", "nobody"};
  EXPECT_EQ(figures(f), "1|1|5|1");
  EXPECT_EQ(ok(clips->list_update_times(f)).size(), 2u);
  EXPECT_EQ(ok(clips->list_ids_for_delete(f, 10)), (Lines{"a", "u"}));

  f.ids = Lines{};
  EXPECT_EQ(figures(f), "0|0|0|0");
  EXPECT_TRUE(ok(clips->list_update_times(f)).empty());
  EXPECT_TRUE(ok(clips->list_ids_for_delete(f, 10)).empty());

  // No ids at all restricts nothing.
  EXPECT_EQ(figures(HistoryIndexFilter{}), "2|2|12|1");
  EXPECT_EQ(ok(clips->list_update_times({})).size(), 3u);
}

TEST_F(ScopedReadsTest, EmptyListsRestrictNothingAndNullNeverMatches) {
  sized("t", "clip", 10, 5, ", preview_type = 'plain_text'");
  sized("n", "clip", 20, 7);
  sized("d", "doc", 30, 9, ", preview_type = 'plain_text'");
  HistoryIndexFilter f;
  EXPECT_EQ(ok(clips->count_storage_items(f)), 3);
  f.preview_types = {"plain_text"};
  EXPECT_EQ(ok(clips->count_storage_items(f)), 2);
  f.types = {"clip"};
  EXPECT_EQ(ok(clips->list_ids_for_delete(f, 10)), Lines{"t"});
  f.preview_types.clear();
  f.source_site_id = "";
  EXPECT_EQ(ok(clips->count_storage_items(f)), 0);
}

TEST_F(ScopedReadsTest, RangesKeepTheirLowerBoundAndDropTheUpper) {
  sized("a", "clip", 10, 100);
  sized("b", "clip", 20, 200);
  sized("c", "clip", 30, 300);
  HistoryIndexFilter f;
  f.time_range = TimeRange{10, 30};
  auto times = ok(clips->list_update_times(f));  // in no particular order
  std::sort(times.begin(), times.end());
  EXPECT_EQ(times, (std::vector<std::int64_t>{10, 20}));
  f.byte_size_range = SizeRange{200, 300};
  EXPECT_EQ(figures(f), "1|1|200|0");
  EXPECT_EQ(ok(clips->list_ids_for_delete(f, 10)), Lines{"b"});
  // The unaccounted count takes no size range.
  sized("u", "clip", 15, 0);
  EXPECT_EQ(ok(clips->count_unaccounted_items(f)), 1);
}

TEST_F(ScopedReadsTest, WithoutSourceAppSetsTheAppIdAside) {
  sized("app", "clip", 10, 5, ", source_app_id = 'x'");
  sized("none", "clip", 20, 7);
  sized("none0", "clip", 30, 0);
  HistoryIndexFilter f;
  f.no_source = true;
  f.source_app_id = "x";
  // The page, its totals, the unaccounted count and the delete selection agree.
  EXPECT_EQ(figures(f), "1|1|7|1");
  EXPECT_EQ(ok(clips->list_ids_for_delete(f, 10)), (Lines{"none", "none0"}));
  f.no_source = false;
  EXPECT_EQ(figures(f), "1|1|5|0");
}

TEST_F(ScopedReadsTest, DeleteSelectionIsOldestFirstWithIdsBreakingTies) {
  sized("b", "clip", 10, 1);
  sized("a", "clip", 10, 1);
  sized("c", "clip", 5, 1);
  EXPECT_EQ(ok(clips->list_ids_for_delete({}, 10)), (Lines{"c", "a", "b"}));
  EXPECT_EQ(ok(clips->list_ids_for_delete({}, 2)), (Lines{"c", "a"}));
  EXPECT_EQ(ok(clips->list_ids_for_delete({}, -1)).size(), 3u);
}

}  // namespace
}  // namespace velmarin::kit::db
