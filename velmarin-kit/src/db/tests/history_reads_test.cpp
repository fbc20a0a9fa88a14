#include "velmarin-kit/src/db/statements/history_reads.hpp"
#include "stores/sql/sql.hpp"
#include "velmarin-kit/src/db/statements/allow_list.hpp"
#include "velmarin-kit/src/db/statements/clip_rows.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <string_view>
#include <utility>

#include "velmarin-kit/src/db/schema/rows.hpp"
#include "velmarin-kit/src/db/schema/tables.hpp"
#include "velmarin-kit/src/db/testing/clips_db_fixture.hpp"

namespace velmarin::kit::db {
namespace {

using testing::ClipsDb;
using Lines = std::vector<std::string>;
namespace hi = velmarin::kit::db::tables::history_index;

constexpr const char* kAll =
    "`history_index`.`id`, `history_index`.`type`, `history_index`.`created_at`, "
    "`history_index`.`updated_at`, `history_index`.`pinned_at`, `history_index`.`source_app_id`, "
    "`history_index`.`source_site_id`, `history_index`.`source_device_id`, "
    "`history_index`.`source_sender_id`, `history_index`.`preview_type`, "
    "`history_index`.`byte_size`, `history_index`.`sync_intent`";

std::vector<std::string> ids_of(const std::vector<HistoryIndexRow>& rows) {
  std::vector<std::string> out;
  for (const auto& r : rows) out.push_back(r.id);
  return out;
}

std::string size_and_id(const HistoryIndexRow& r) {
  return std::to_string(r.byte_size) + "," + r.id;
}

std::size_t placeholders(const std::string& sql) {
  return static_cast<std::size_t>(std::count(sql.begin(), sql.end(), '?'));
}

class HistoryReads : public ClipsDb {};

TEST_F(HistoryReads, IdListsAreDeduplicatedAndChunked) {
  history("a", "clip", 1);
  history("b", "doc", 2);
  trace();
  EXPECT_TRUE(load_history_rows(*conn_, {}).value().empty());
  EXPECT_TRUE(traced_.empty());

  const std::vector<std::string> abba{"a", "b", "a", "zz"};
  auto rows = load_history_rows(*conn_, abba).value();
  EXPECT_EQ(rows.size(), 2u);
  EXPECT_EQ(traced("SELECT"), Lines{std::string("SELECT ") + kAll +
                                    " FROM `history_index` WHERE (`history_index`.`id` IN (?, ?, "
                                    "?))"});

  std::vector<std::string> many;
  for (int i = 0; i < 1801; ++i) many.push_back("x" + std::to_string(i));
  many.push_back("b");
  trace();
  EXPECT_EQ(read_history_kinds(*conn_, many).value(),
            (std::vector<std::pair<std::string, std::string>>{{"b", "doc"}}));
  const auto selects = traced("SELECT");
  ASSERT_EQ(selects.size(), 3u);
  EXPECT_EQ(placeholders(selects[0]), 900u);
  EXPECT_EQ(placeholders(selects[1]), 900u);
  EXPECT_EQ(placeholders(selects[2]), 2u);
}

TEST_F(HistoryReads, ReadsByIdListReturnOnlyRowsThatExist) {
  history("a", "clip", 10, 5, ", pinned_at, sync_intent", ", 77, 1");
  history("b", "doc", 20, 6);
  const std::vector<std::string> ids{"a", "b", "missing"};
  EXPECT_EQ(read_byte_sizes(*conn_, ids).value().size(), 2u);
  EXPECT_EQ(read_clip_updated_at(*conn_, ids).value(),
            (std::vector<std::pair<std::string, std::int64_t>>{{"a", 10}}));
  auto intents = read_sync_intents(*conn_, ids).value();
  std::sort(intents.begin(), intents.end());
  EXPECT_EQ(intents, (std::vector<std::pair<std::string, std::int16_t>>{{"a", 1}, {"b", 0}}));
  EXPECT_EQ(read_pinned_among(*conn_, ids).value(),
            (std::vector<std::pair<std::string, std::optional<std::int64_t>>>{{"a", 77}}));
}

TEST_F(HistoryReads, PageTextsAndOrder) {
  history("old", "clip", 10);
  history("mid", "doc", 20, 0, ", pinned_at", ", 5");
  history("new", "template", 30);
  trace();
  EXPECT_EQ(ids_of(list_history_page(*conn_, std::nullopt, std::nullopt, 10, false).value()),
            (Lines{"new", "mid", "old"}));
  EXPECT_EQ(ids_of(list_history_page(*conn_, std::nullopt, 1, 1, true).value()), Lines{"mid"});
  EXPECT_EQ(traced("SELECT"),
            (Lines{std::string("SELECT ") + kAll +
                       " FROM `history_index` ORDER BY `history_index`.`updated_at` DESC LIMIT ?",
                   std::string("SELECT ") + kAll +
                       " FROM `history_index` ORDER BY `history_index`.`updated_at` ASC LIMIT ? "
                       "OFFSET ?"}));
  EXPECT_EQ(count_history_rows(*conn_, std::nullopt).value(), 3);
  EXPECT_EQ(count_pinned_rows(*conn_).value(), 1);

  // An empty list of kinds matches nothing, alone or joined with another condition.
  const std::vector<std::string> none;
  std::optional<sql::Condition> filter = sql::in(hi::type, none, sql::text);
  EXPECT_TRUE(list_history_page(*conn_, filter, std::nullopt, 10, false).value().empty());
  sql::and_into(filter, sql::lt(hi::updated_at, sql::big_int(100)));
  EXPECT_EQ(count_history_rows(*conn_, filter).value(), 0);
}

class SizePages : public ClipsDb {
 protected:
  void SetUp() override {
    ClipsDb::SetUp();
    history("z", "clip", 1, 600);
    history("z5", "clip", 2, 500);
    history("m", "clip", 3, 500);
    history("a", "clip", 4, 500);
    history("b", "clip", 5, 400);
    history("zero", "clip", 6, 0);
  }
};

TEST_F(SizePages, CursorContinuesAfterTheLastRowInBothDirections) {
  HistoryRowFilter all;
  const SizeCursor cursor{500, "m"};
  auto desc = item_page_by_size(*conn_, all, SizeSort::SizeDesc, cursor, 10).value();
  EXPECT_EQ((Lines{size_and_id(desc[0]), size_and_id(desc[1])}), (Lines{"500,a", "400,b"}));
  EXPECT_EQ(desc.size(), 2u);
  auto asc = item_page_by_size(*conn_, all, SizeSort::SizeAsc, cursor, 10).value();
  ASSERT_EQ(asc.size(), 2u);
  EXPECT_EQ((Lines{size_and_id(asc[0]), size_and_id(asc[1])}), (Lines{"500,z5", "600,z"}));
}

TEST_F(SizePages, PagingVisitsEveryAccountedRowOnce) {
  for (SizeSort sort : {SizeSort::SizeDesc, SizeSort::SizeAsc}) {
    HistoryRowFilter all;
    std::optional<SizeCursor> cursor;
    Lines seen;
    for (;;) {
      auto page = item_page_by_size(*conn_, all, sort, cursor, 2).value();
      for (const auto& r : page) seen.push_back(r.id);
      if (page.size() < 2) break;
      cursor = SizeCursor{page.back().byte_size, page.back().id};
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (Lines{"a", "b", "m", "z", "z5"}));
  }
}

TEST_F(SizePages, StatementTextsFollowTheFilterOrder) {
  HistoryRowFilter f;
  f.preview_types = std::vector<std::string>{"a", "b"};
  f.pin = PinFilter::Unpinned;
  trace();
  ASSERT_TRUE(item_page_by_size(*conn_, f, SizeSort::SizeDesc, SizeCursor{500, "m"}, 10));
  EXPECT_EQ(traced("SELECT"),
            Lines{std::string("SELECT ") + kAll +
                  " FROM `history_index` WHERE (((((`history_index`.`byte_size` <= ?) AND "
                  "(`history_index`.`byte_size` > ?)) AND (`history_index`.`preview_type` IN (?, "
                  "?))) AND (`history_index`.`pinned_at` IS NULL)) AND "
                  "((`history_index`.`byte_size` < ?) OR ((`history_index`.`byte_size` = ?) AND "
                  "(`history_index`.`id` < ?)))) ORDER BY `history_index`.`byte_size` DESC, "
                  "`history_index`.`id` DESC LIMIT ?"});

  HistoryRowFilter g;
  g.ids = std::vector<std::string>{"a"};
  g.size_range = SizeRange{1, 1000};
  g.source_app_id = "app";
  trace();
  ASSERT_TRUE(matched_count(*conn_, g));
  EXPECT_EQ(traced("SELECT").back(),
            "SELECT COUNT(*) FROM (`history_index` INNER JOIN `temp_history_whitelist` ON "
            "(`temp_history_whitelist`.`id` = `history_index`.`id`)) WHERE "
            "((((`history_index`.`byte_size` > ?) AND (`history_index`.`byte_size` >= ?)) AND "
            "(`history_index`.`byte_size` < ?)) AND (`history_index`.`source_app_id` = ?))");
}

// The virtual-machine steps of the SELECTs run on a connection while it lives: the work SQLite
// does for them, whatever plan it picked.
class SelectSteps {
 public:
  explicit SelectSteps(sqlite3* db) : db_(db) {
    for (sqlite3_stmt* s = sqlite3_next_stmt(db, nullptr); s; s = sqlite3_next_stmt(db, s)) {
      sqlite3_stmt_status(s, SQLITE_STMTSTATUS_VM_STEP, 1);
    }
    sqlite3_trace_v2(db, SQLITE_TRACE_PROFILE, &SelectSteps::done, this);
  }
  ~SelectSteps() { sqlite3_trace_v2(db_, 0, nullptr, nullptr); }
  SelectSteps(const SelectSteps&) = delete;
  SelectSteps& operator=(const SelectSteps&) = delete;

  // The steps counted since the last call.
  int take() { return std::exchange(steps_, 0); }

 private:
  static int done(unsigned, void* self, void* p, void*) {
    auto* stmt = static_cast<sqlite3_stmt*>(p);
    if (std::string_view(sqlite3_sql(stmt)).starts_with("SELECT")) {
      static_cast<SelectSteps*>(self)->steps_ +=
          sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_VM_STEP, 1);
    }
    return 0;
  }

  sqlite3* db_;
  int steps_ = 0;
};

// 3,000 rows, about three to a size (ties broken by id), every 10th unmeasured, every 7th a
// document and every 50th pinned; read with and without the statistics of ANALYZE, which
// change what SQLite estimates.
class DeepReads : public ClipsDb, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    ClipsDb::SetUp();
    exec(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 2999) INSERT "
        "INTO history_index (id, type, created_at, updated_at, pinned_at, byte_size) SELECT 'r' "
        "|| (10000 + (i * 7) % 3000), CASE i % 7 WHEN 0 THEN 'doc' ELSE 'clip' END, i, i, CASE "
        "WHEN i % 50 = 0 THEN i END, CASE i % 10 WHEN 0 THEN 0 ELSE (i * 7919) % 1000 + 1 END "
        "FROM n");
    if (GetParam()) exec("ANALYZE");
  }
};

// A page after a cursor deep in the table holds the rows OFFSET would give, and costs SQLite
// about what the first page does: it seeks to the cursor instead of passing every row before.
TEST_P(DeepReads, SizePageAfterADeepCursorSeeksToIt) {
  struct Case {
    SizeSort sort;
    std::optional<SizeRange> range;
  };
  for (const Case& c : {Case{SizeSort::SizeDesc, {}}, Case{SizeSort::SizeAsc, {}},
                        Case{SizeSort::SizeDesc, SizeRange{100, 900}},
                        Case{SizeSort::SizeAsc, SizeRange{100, 900}}}) {
    const bool desc = c.sort == SizeSort::SizeDesc;
    SCOPED_TRACE(std::string(desc ? "desc" : "asc") + (c.range ? " in 100..900" : ""));
    const std::string dir = desc ? " DESC" : " ASC";
    const std::string where = std::string("WHERE byte_size > 0") +
                              (c.range ? " AND byte_size >= 100 AND byte_size < 900" : "");
    const auto by_offset = [&](int limit, int offset) {
      return rows("SELECT byte_size || ',' || id FROM history_index " + where +
                  " ORDER BY byte_size" + dir + ", id" + dir + " LIMIT " + std::to_string(limit) +
                  " OFFSET " + std::to_string(offset));
    };
    const std::string last = by_offset(1, 999).front();
    const SizeCursor cursor{std::stoll(last.substr(0, last.find(','))),
                            last.substr(last.find(',') + 1)};
    HistoryRowFilter f;
    f.size_range = c.range;

    SelectSteps steps(conn_->handle());  // after by_offset's statements
    ASSERT_EQ(item_page_by_size(*conn_, f, c.sort, std::nullopt, 20).value().size(), 20u);
    const int first = steps.take();
    const auto page = item_page_by_size(*conn_, f, c.sort, cursor, 20).value();
    const int deep = steps.take();
    Lines got;
    for (const auto& r : page) got.push_back(size_and_id(r));
    EXPECT_EQ(got, by_offset(20, 1000));
    EXPECT_LT(deep, 2 * first) << "first page " << first;
  }
}

// Each chunk of a filtered id-list read is found through its ids, so a filter costs about
// what the ids alone do, however many rows the filter's own columns would match.
TEST_P(DeepReads, QueryPageReadsEachChunkThroughItsIds) {
  HistoryRowFilter ids_only;
  ids_only.ids.emplace();
  for (int i = 0; i < 40; ++i) ids_only.ids->push_back("r" + std::to_string(10000 + i * 73));
  const auto filtered = [&](auto set) {
    HistoryRowFilter f = ids_only;
    set(f);
    return f;
  };
  std::string in_ids;
  for (const auto& id : *ids_only.ids) in_ids += (in_ids.empty() ? "id IN ('" : ", '") + id + "'";
  in_ids += ")";
  struct Case {
    const char* name;
    HistoryRowFilter filter;
    const char* sql;
  };
  const std::vector<Case> cases{
      {"clips, unpinned",
       filtered([](HistoryRowFilter& f) {
         f.types = Lines{"clip"};
         f.pin = PinFilter::Unpinned;
       }),
       "type = 'clip' AND pinned_at IS NULL"},
      {"pinned", filtered([](HistoryRowFilter& f) { f.pin = PinFilter::Pinned; }),
       "pinned_at IS NOT NULL"},
      {"time range", filtered([](HistoryRowFilter& f) { f.time_range = TimeRange{100, 2900}; }),
       "updated_at >= 100 AND updated_at < 2900"},
  };

  SelectSteps steps(conn_->handle());
  ASSERT_EQ(query_page_rows(*conn_, ids_only).value().size(), 40u);
  const int alone = steps.take();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    steps.take();
    const auto got = query_page_rows(*conn_, c.filter).value();
    const int with_filter = steps.take();
    Lines ids = ids_of(got);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, rows("SELECT id FROM history_index WHERE " + in_ids + " AND " + c.sql +
                        " ORDER BY id"));
    EXPECT_FALSE(ids.empty());
    EXPECT_LT(with_filter, 2 * alone) << "ids alone " << alone;
  }
}

INSTANTIATE_TEST_SUITE_P(Statistics, DeepReads, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Analyzed" : "NoStatistics";
                         });

// The page, its count, its size sum and the unaccounted count agree on one filter.
TEST_F(ClipsDb, ItemBrowserFiguresAgreeWithThePage) {
  history("no_app_1", "clip", 1, 100);
  history("no_app_2", "clip", 2, 50);
  history("no_app_0", "clip", 3, 0);
  history("with_app", "clip", 4, 1000, ", source_app_id", ", 'app'");
  history("with_app_0", "clip", 5, 0, ", source_app_id", ", 'app'");
  for (bool scoped : {false, true}) {
    SCOPED_TRACE(scoped ? "allow-list" : "whole table");
    HistoryRowFilter f;
    f.without_source_app = true;
    f.source_app_id = "app";  // ignored once "without a source application" is chosen
    if (scoped) {
      f.ids = std::vector<std::string>{"no_app_1", "no_app_0", "with_app", "with_app_0", "x"};
    }
    auto page = item_page_by_size(*conn_, f, SizeSort::SizeDesc, std::nullopt, 100).value();
    std::int64_t sum = 0;
    for (const auto& r : page) {
      EXPECT_FALSE(r.source_app_id);
      sum += r.byte_size;
    }
    EXPECT_EQ(matched_count(*conn_, f).value(), static_cast<std::int64_t>(page.size()));
    EXPECT_EQ(matched_size_sum(*conn_, f).value(), sum);
    EXPECT_EQ(unaccounted_count(*conn_, f).value(), 1);
    EXPECT_EQ(page.size(), scoped ? 1u : 2u);
  }
}

TEST_F(ClipsDb, FilteredReadsUseTheirOwnPartsAndOrder) {
  history("c1", "clip", 10, 5, ", preview_type", ", 'text'");
  history("c2", "clip", 10, 7, ", preview_type", ", 'image'");
  history("d1", "doc", 30, 9, ", preview_type", ", 'text'");
  HistoryRowFilter f;
  f.types = std::vector<std::string>{"clip", "doc"};
  f.time_range = TimeRange{10, 30};
  EXPECT_EQ(delete_by_filter_page(*conn_, f, 10).value(), (Lines{"c1", "c2"}));
  EXPECT_EQ(delete_by_filter_page(*conn_, HistoryRowFilter{}, 2).value(), (Lines{"c1", "c2"}));
  EXPECT_EQ(filtered_updated_times(*conn_, f).value(), (std::vector<std::int64_t>{10, 10}));

  HistoryRowFilter q18;
  q18.ids = std::vector<std::string>{"c1", "d1", "c1"};
  q18.preview_types = std::vector<std::string>{"text"};
  EXPECT_EQ(query_page_rows(*conn_, q18).value().size(), 2u);
  q18.ids = std::vector<std::string>{};
  trace();
  EXPECT_TRUE(query_page_rows(*conn_, q18).value().empty());
  EXPECT_EQ(
      traced("SELECT"),
      Lines{std::string("SELECT ") + kAll +
            " FROM `history_index` WHERE ((1=0) AND (`history_index`.`preview_type` IN (?)))"});
}

// The per-day counts and the query page take an application id but have no "without a source
// application" condition: that choice adds nothing there, and the id it overrides neither.
TEST_F(ClipsDb, WithoutSourceAppIgnoresTheIdWhereOnlyAnIdIsOffered) {
  history("with_app", "clip", 10, 1, ", source_app_id", ", 'app'");
  history("no_app", "clip", 20, 1);
  HistoryRowFilter f;
  f.without_source_app = true;
  f.source_app_id = "app";
  EXPECT_EQ(filtered_updated_times(*conn_, f).value().size(), 2u);
  f.ids = std::vector<std::string>{"with_app", "no_app"};
  EXPECT_EQ(query_page_rows(*conn_, f).value().size(), 2u);
  f.without_source_app = false;
  EXPECT_EQ(ids_of(query_page_rows(*conn_, f).value()), Lines{"with_app"});
}

TEST_F(ClipsDb, ClipListingsByPinAndTime) {
  history("p1", "clip", 10, 1, ", pinned_at", ", 100");
  history("p2", "clip", 20, 1, ", pinned_at", ", 200");
  history("u1", "clip", 30, 1);
  history("d", "doc", 5, 1, ", pinned_at", ", 1");
  trace();
  EXPECT_EQ(clip_ids_by_pin(*conn_, PinFilter::Pinned, UpdatedBefore{20}, true).value(),
            Lines{"p1"});
  EXPECT_EQ(clip_ids_by_pin(*conn_, PinFilter::Any, FirstCount{2}, false).value(),
            (Lines{"u1", "p2"}));
  EXPECT_EQ(traced("SELECT"),
            (Lines{"SELECT `history_index`.`id` FROM `history_index` WHERE "
                   "(((`history_index`.`type` = ?) AND (`history_index`.`pinned_at` IS NOT NULL)) "
                   "AND (`history_index`.`updated_at` < ?)) ORDER BY `history_index`.`updated_at` "
                   "ASC",
                   "SELECT `history_index`.`id` FROM `history_index` WHERE "
                   "(`history_index`.`type` = ?) ORDER BY `history_index`.`updated_at` DESC LIMIT "
                   "?"}));
  EXPECT_EQ(clip_ids_in_time_order(*conn_, true).value(), (Lines{"p1", "p2", "u1"}));
  EXPECT_EQ(pinned_clip_at(*conn_, 1, true).value(), "p2");
  EXPECT_EQ(pinned_clip_at(*conn_, 0, false).value(), "p2");
  EXPECT_EQ(pinned_clip_at(*conn_, 2, true).value(), std::nullopt);
  EXPECT_EQ(pinned_ids(*conn_).value().size(), 3u);
  auto scan = retention_scan(*conn_, false).value();
  ASSERT_EQ(scan.size(), 1u);
  EXPECT_EQ(scan[0].id, "u1");
  EXPECT_EQ(retention_scan(*conn_, true).value().front().id, "u1");
  EXPECT_EQ(retention_scan(*conn_, true).value().size(), 3u);
}

TEST_F(ClipsDb, BackfillScansPageInIdOrder) {
  history("c3", "clip", 1, 0);
  history("c1", "clip", 1, 0);
  history("c2", "clip", 1, 4, ", preview_type", ", 'text'");
  history("d1", "doc", 1, 0, ", source_app_id", ", 'app'");
  EXPECT_EQ(ids_without_preview_type(*conn_, "clip", 1, 1).value(), Lines{"c3"});
  EXPECT_EQ(unaccounted_rows(*conn_, 10, 0).value().size(), 3u);
  EXPECT_EQ(std::get<0>(all_sizes(*conn_).value().front()), "c1");
  EXPECT_EQ(ids_of_type(*conn_, "doc").value(), Lines{"d1"});
  EXPECT_TRUE(source_apps_in_use(*conn_).value().empty());
}

TEST_F(ClipsDb, QueryPageConditionNestsEveryFilterInOrder) {
  history("a", "clip", 10, 1,
          ", pinned_at, preview_type, source_app_id, source_site_id, source_device_id, "
          "source_sender_id",
          ", 1, 'image', 'app', 'site', 'dev', 'snd'");
  HistoryRowFilter f;
  f.ids = std::vector<std::string>{"a", "b"};
  f.preview_types = std::vector<std::string>{"image"};
  f.types = std::vector<std::string>{"clip"};
  f.pin = PinFilter::Pinned;
  f.time_range = TimeRange{10, 11};
  f.source_app_id = "app";
  f.source_site_id = "site";
  f.source_device_id = "dev";
  f.source_sender_id = "snd";
  trace();
  EXPECT_EQ(ids_of(query_page_rows(*conn_, f).value()), Lines{"a"});
  EXPECT_EQ(
      traced("SELECT"),
      Lines{std::string("SELECT ") + kAll +
            " FROM `history_index` WHERE ((((((((((`history_index`.`id` IN (?, ?)) AND "
            "(+`history_index`.`preview_type` IN (?))) AND (+`history_index`.`type` IN (?))) AND "
            "(+`history_index`.`pinned_at` IS NOT NULL)) AND (+`history_index`.`updated_at` >= "
            "?)) AND (+`history_index`.`updated_at` < ?)) AND (+`history_index`.`source_app_id` = "
            "?)) AND (+`history_index`.`source_site_id` = ?)) AND "
            "(+`history_index`.`source_device_id` = ?)) AND (+`history_index`.`source_sender_id` = "
            "?))"});
}

TEST_F(ClipsDb, ClipRowListingsJoinBothTables) {
  constexpr const char* kClipRow =
      "SELECT `clips`.`id`, `clips`.`change_time`, `clips`.`change_count`, `clips`.`item_ids`, "
      "`clips`.`source_language`, `history_index`.`created_at`, `history_index`.`updated_at` "
      "FROM (`clips` INNER JOIN `history_index` ON (`history_index`.`id` = `clips`.`id`))";
  trace();
  ASSERT_TRUE(list_all_clip_rows(*conn_, true));
  ASSERT_TRUE(list_clip_page(*conn_, ClipPageRequest{PinFilter::Unpinned, false, 10, 2}));
  EXPECT_EQ(traced("SELECT"),
            (Lines{std::string(kClipRow) + " ORDER BY `history_index`.`updated_at` ASC",
                   std::string(kClipRow) +
                       " WHERE (`history_index`.`pinned_at` IS NULL) ORDER BY "
                       "`history_index`.`updated_at` DESC LIMIT ? OFFSET ?"}));
}

// Paging by (updated_at, id): rows that share the cursor's time are neither skipped nor
// repeated, ids comparing as texts.
TEST_F(ClipsDb, KeysetCursorKeepsStrictlyLaterOrEarlierRows) {
  for (const auto& [id, at] : std::vector<std::pair<std::string, std::int64_t>>{
           {"a", 100}, {"b", 100}, {"c", 100}, {"a1", 101}, {"z", 99}}) {
    history(id, "clip", at);
  }
  const auto read = [&](bool descending) {
    return ids_of(sql::fetch_all<HistoryIndexRow>(
                      *conn_, sql::select(hi::all)
                                  .from(hi::table)
                                  .where(history_keyset_cursor({100, "b"}, descending))
                                  .order_by({sql::asc(hi::updated_at), sql::asc(hi::id)})
                                  .render())
                      .value());
  };
  EXPECT_EQ(read(false), (Lines{"c", "a1"}));
  EXPECT_EQ(read(true), (Lines{"z", "a"}));
  trace();
  read(false);
  EXPECT_EQ(traced("SELECT").front(),
            std::string("SELECT ") + kAll +
                " FROM `history_index` WHERE ((`history_index`.`updated_at` > ?) OR "
                "((`history_index`.`updated_at` = ?) AND (`history_index`.`id` > ?))) ORDER BY "
                "`history_index`.`updated_at` ASC, `history_index`.`id` ASC");
}

// The allow-list join on its own: no WHERE, no ORDER BY, and nothing while the list is empty.
TEST_F(ClipsDb, AllowListJoinWithoutConditionsReadsOnlyListedRows) {
  history("a", "clip", 1);
  history("b", "clip", 2);
  const auto read = [&] {
    return ids_of(sql::fetch_all<HistoryIndexRow>(
                      *conn_, sql::select(hi::all).from(history_source(true)).render())
                      .value());
  };
  ASSERT_TRUE(fill_history_allow_list(*conn_, Lines{}));
  trace();
  EXPECT_TRUE(read().empty());
  EXPECT_EQ(traced("SELECT"),
            Lines{std::string("SELECT ") + kAll +
                  " FROM (`history_index` INNER JOIN `temp_history_whitelist` ON "
                  "(`temp_history_whitelist`.`id` = `history_index`.`id`))"});
  ASSERT_TRUE(fill_history_allow_list(*conn_, Lines{"b", "nobody"}));
  EXPECT_EQ(read(), Lines{"b"});
}

}  // namespace
}  // namespace velmarin::kit::db
