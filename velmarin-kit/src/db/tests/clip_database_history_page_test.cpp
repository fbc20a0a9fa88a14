#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/task.hpp"
#include "velmarin-kit/src/db/testing/clip_database_fixture.hpp"
#include "velmarin-kit/src/db/schema/rows.hpp"

namespace velmarin::kit::db {
namespace {

using Cursor = HistoryPageCursor;

class HistoryPageTest : public testing::ClipDatabaseTest {
 protected:
  void SetUp() override {
    ClipDatabaseTest::SetUp();
    entry("r10", "clip", 10);
    entry("a", "clip", 20);
    entry("b", "doc", 20);
    entry("r30", "clip", 30, 31);
  }

  std::vector<std::string> page(HistoryPageQuery q) {
    std::vector<std::string> ids;
    for (const auto& row : ok(clips->read_history_page(std::move(q)))) ids.push_back(row.id);
    return ids;
  }
  static HistoryPageQuery query(Cursor cursor, std::uint64_t limit = 10) {
    HistoryPageQuery q;
    q.cursor = std::move(cursor);
    q.limit = limit;
    return q;
  }
  using Ids = std::vector<std::string>;
};

TEST_F(HistoryPageTest, CursorsPageNewestFirstWithIdAsTieBreak) {
  struct Case {
    Cursor cursor;
    std::uint64_t limit;
    Ids expected;
  };
  const Case cases[] = {
      {{Cursor::Newest{}}, 3, {"r30", "b", "a"}},
      {{Cursor::OlderThan{{20, "b"}}}, 3, {"a", "r10"}},
      {{Cursor::NewerThan{{20, "a"}}}, 3, {"r30", "b"}},
      {{Cursor::NewerThan{{10, "r10"}}}, 1, {"a"}},  // the nearest newer row
      {{Cursor::Oldest{}}, 2, {"a", "r10"}},
      {{Cursor::Oldest{}}, 100, {"r30", "b", "a", "r10"}},
      {{Cursor::Newest{}}, 0, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(page(query(c.cursor, c.limit)), c.expected) << c.cursor.at.index() << " " << c.limit;
  }
}

TEST_F(HistoryPageTest, FacetFilters) {
  auto q = query({Cursor::Newest{}});
  q.types = {"doc"};
  EXPECT_EQ(page(q), Ids{"b"});

  q = query({Cursor::Newest{}});
  q.types = {};  // an empty list restricts nothing
  q.preview_types = {};
  EXPECT_EQ(page(q).size(), 4u);

  q = query({Cursor::Newest{}});
  q.pinned = PinFilter::Pinned;
  EXPECT_EQ(page(q), Ids{"r30"});
  q.pinned = PinFilter::Unpinned;
  EXPECT_EQ(page(q), (Ids{"b", "a", "r10"}));

  q = query({Cursor::Newest{}});
  q.updated_range = TimeRange{10, 30};  // from inclusive, to exclusive
  EXPECT_EQ(page(q), (Ids{"b", "a", "r10"}));

  sql("UPDATE history_index SET preview_type = 'image', source_app_id = 'app', "
      "source_device_id = 'dev' WHERE id IN ('a', 'r10')");
  sql("UPDATE history_index SET source_device_id = 'other' WHERE id = 'r10'");
  q = query({Cursor::Newest{}});
  q.preview_types = {"image"};
  q.source_app_id = "app";
  q.source_device_id = "dev";
  EXPECT_EQ(page(q), Ids{"a"});
}

TEST_F(HistoryPageTest, AllowedIdsRestrictThePage) {
  auto q = query({Cursor::Newest{}});
  q.ids = std::vector<std::string>{"r10", "b", "ghost", "b"};
  EXPECT_EQ(page(q), (Ids{"b", "r10"}));

  q.ids = std::vector<std::string>{};
  EXPECT_TRUE(page(q).empty());

  std::vector<std::string> many;
  for (int i = 0; i < 2000; ++i) many.push_back("x" + std::to_string(i));
  many.push_back("a");
  q.ids = many;
  EXPECT_EQ(page(q), Ids{"a"});
}

TEST_F(HistoryPageTest, ConcurrentPagesSeeOnlyTheirOwnIds) {
  std::vector<base::JoinHandle<std::expected<std::vector<velmarin::kit::db::HistoryIndexRow>, ClipDbError>>>
      tasks;
  for (int i = 0; i < 16; ++i) {
    auto q = query({Cursor::Newest{}});
    q.ids = std::vector<std::string>{i % 2 ? "a" : "b"};
    tasks.push_back(base::spawn(rt.executor(), clips->read_history_page(std::move(q))));
  }
  for (int i = 0; i < 16; ++i) {
    auto got = run(tasks[i].join());
    ASSERT_TRUE(got && *got);
    ASSERT_EQ((*got)->size(), 1u);
    EXPECT_EQ((*got)->front().id, i % 2 ? "a" : "b");
  }
}

}  // namespace
}  // namespace velmarin::kit::db
