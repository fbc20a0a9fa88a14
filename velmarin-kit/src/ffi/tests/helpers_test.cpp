#include "velmarin-kit/src/ffi/helpers.hpp"

#include <gtest/gtest.h>

#include "base/log.hpp"

namespace velmarin::kit::ffi {
namespace {

const std::vector<std::string> kIds{"A", "B", "C", "D", "E"};

TEST(PageIds, CursorsAndBounds) {
  struct Case {
    std::optional<PageCursor> cursor;
    std::size_t size;
    IdPage page;
  };
  const std::vector<Case> cases{
      {std::nullopt, 2, {{"A", "B"}, "B", 2}},
      {PageCursor{"B", 0}, 2, {{"C", "D"}, "D", 4}},
      {PageCursor{"D", 0}, 2, {{"E"}, std::nullopt, 5}},
      {PageCursor{"Z", 3}, 2, {{"D", "E"}, std::nullopt, 5}},
      {PageCursor{"Z", -4}, 2, {{"A", "B"}, "B", 2}},
      {PageCursor{"", 9}, 2, {{}, std::nullopt, 5}},
      {PageCursor{"C", 0}, 2, {{"D", "E"}, std::nullopt, 5}},
      {std::nullopt, SIZE_MAX, {{"A", "B", "C", "D", "E"}, std::nullopt, 5}},
  };
  for (const auto& c : cases) EXPECT_EQ(page_ids(kIds, c.cursor, c.size), c.page);
}

TEST(PageCursorText, Forms) {
  EXPECT_EQ(parse_page_cursor("+42"), (PageCursor{"", 42}));
  EXPECT_EQ(parse_page_cursor("-5"), PageCursor{});
  EXPECT_EQ(parse_page_cursor("4x"), PageCursor{});
  EXPECT_EQ(parse_page_cursor(""), PageCursor{});
  EXPECT_EQ(parse_page_cursor("+"), PageCursor{});
  EXPECT_EQ(parse_page_cursor("123456789012345678901"), PageCursor{});
  EXPECT_EQ(parse_page_cursor("ts:1700000000000:abc"), (PageCursor{"abc", 1700000000000}));
  EXPECT_EQ(parse_page_cursor("ts:-5:x:y"), (PageCursor{"x:y", -5}));
}

TEST(StoreLocationKey, TrailingSeparators) {
  EXPECT_EQ(store_location_key("C:\\data\\\\"), "C:\\data");
  EXPECT_EQ(store_location_key("/var/x/"), "/var/x");
  EXPECT_EQ(store_location_key("/"), "/");
  EXPECT_EQ(store_location_key(""), "");
  EXPECT_EQ(store_location_key("a\xff/"), "a\xef\xbf\xbd");
}

TEST(QueryScopeKinds, DistinctAndAscending) {
  EXPECT_EQ(query_scope_kinds({{5, 3, 7}}), (std::vector<std::uint8_t>{3, 4}));
  EXPECT_EQ(query_scope_kinds({{2, 0}, {1, 6, 0}}), (std::vector<std::uint8_t>{0, 1, 2, 3}));
}

TEST(OutcomeLogs, Records) {
  base::log::set_max_level(base::log::Level::Debug);
  base::log::Capture capture;
  docs::ClipDoc doc;
  doc.id = "0123456789abcdef";
  doc.revision = 3;
  doc.updated_at = 17;
  log_doc_outbound_progress([&] { return std::optional(doc); }, "all");
  log_doc_outbound_progress([] { return std::optional<docs::ClipDoc>(); }, "all");
  DatabaseSyncOutcome ok;
  ok.upload = UploadState::Satisfied;
  ok.finalization = FinalizationState::Complete;
  log_database_sync_outcome("push", "collections", ok);
  DatabaseSyncOutcome failed = ok;
  failed.failure_code = "cas_conflict";
  failed.stage = sync::database_sync_v2::DatabaseSyncStage::ConditionalUpload;
  failed.needs_reconcile = true;
  log_database_sync_outcome("push", "patterns", failed);
  base::log::set_max_level(base::log::Level::Info);
  const auto records = capture.records("velmarin_kit::ffi");
  ASSERT_EQ(records.size(), 3u);
  auto fields = [](const base::log::Record& r) {
    std::string out;
    for (const auto& f : r.fields) out += f.key + "=" + f.value + " ";
    return out;
  };
  EXPECT_EQ(fields(records[0]), "event=outbound.progress kind=doc scope=all clip=01234567 revision=3 updated_at=17 snapshot=none ");
  EXPECT_EQ(fields(records[1]),
            "event=database_sync.completed op=push db=collections upload=Satisfied finalization=Complete "
            "business_changed=false needs_reconcile=false ");
  EXPECT_EQ(records[2].level, base::log::Level::Warn);
  EXPECT_EQ(records[2].message, "local progress kept for the next reconcile");
  EXPECT_EQ(fields(records[2]),
            "event=database_sync.failed op=push db=patterns stage=ConditionalUpload code=cas_conflict "
            "upload=Satisfied finalization=Complete business_changed=false needs_reconcile=true ");
  EXPECT_EQ(short_id("ab"), "ab");
  EXPECT_EQ(short_id("1234567\xc3\xa9x"), "1234567\xc3\xa9x");  // the cut would split a character
}

}  // namespace
}  // namespace velmarin::kit::ffi
