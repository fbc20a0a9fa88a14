#include "velmarin-kit/src/db/statements/storage_stats.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "velmarin-kit/src/db/testing/clips_db_fixture.hpp"

namespace velmarin::kit::db {
namespace {

using testing::ClipsDb;

class StorageStats : public ClipsDb {};

TEST_F(StorageStats, EmptyHistory) {
  EXPECT_EQ(storage_totals(*conn_).value(), (StorageTotalsRow{0, 0, 0, 0}));
  for (auto d :
       {StorageDimension::BySite, StorageDimension::ByType, StorageDimension::ByDevice,
        StorageDimension::BySourceApp, StorageDimension::ByPreviewType, StorageDimension::ByDay}) {
    EXPECT_TRUE(storage_buckets(*conn_, d, 0).value().empty());
  }
}

TEST_F(StorageStats, TotalsAndGroups) {
  history("c1", "clip", 72'000'000, 100, ", source_site_id, preview_type", ", 's1', 'text'");
  history("c2", "clip", 1000, 0, ", source_site_id", ", 's1'");
  history("c3", "clip", 2000, 500);
  history("d1", "doc", 3000, 50);
  history("t1", "template", 4000, 7);
  EXPECT_EQ(storage_totals(*conn_).value(), (StorageTotalsRow{657, 5, 1, 3}));

  using B = StorageBucket;
  EXPECT_EQ(storage_buckets(*conn_, StorageDimension::BySite, 0).value(),
            (std::vector<B>{{std::nullopt, 557, 3}, {"s1", 100, 2}}));
  EXPECT_EQ(storage_buckets(*conn_, StorageDimension::ByType, 0).value(),
            (std::vector<B>{{"clip", 600, 3}, {"doc", 50, 1}, {"template", 7, 1}}));
  EXPECT_EQ(storage_buckets(*conn_, StorageDimension::ByPreviewType, 0).value(),
            (std::vector<B>{{std::nullopt, 557, 4}, {"text", 100, 1}}));

  // 72,000,000 ms is 1970-01-01 20:00 UTC: the next day eight hours east.
  EXPECT_EQ(storage_buckets(*conn_, StorageDimension::ByDay, 0).value(),
            (std::vector<B>{{"1970-01-01", 657, 5}}));
  EXPECT_EQ(storage_buckets(*conn_, StorageDimension::ByDay, 28800).value(),
            (std::vector<B>{{"1970-01-02", 100, 1}, {"1970-01-01", 557, 4}}));
  EXPECT_EQ(storage_buckets(*conn_, StorageDimension::ByDay, -18000).value(),
            (std::vector<B>{{"1970-01-01", 100, 1}, {"1969-12-31", 557, 4}}));
}

TEST(StorageDimensions, NamesOfTheReport) {
  EXPECT_EQ(parse_storage_dimension("by_site"), StorageDimension::BySite);
  EXPECT_EQ(parse_storage_dimension("by_type"), StorageDimension::ByType);
  EXPECT_EQ(parse_storage_dimension("by_device"), StorageDimension::ByDevice);
  EXPECT_EQ(parse_storage_dimension("by_source_app"), StorageDimension::BySourceApp);
  EXPECT_EQ(parse_storage_dimension("by_preview_type"), StorageDimension::ByPreviewType);
  EXPECT_EQ(parse_storage_dimension("by_day"), StorageDimension::ByDay);
  EXPECT_EQ(parse_storage_dimension("day"), std::nullopt);
}

TEST(TzOffset, OnlyWholeNumbersReachTheStatement) {
  EXPECT_EQ(parse_tz_offset_secs("28800").value(), 28800);
  EXPECT_EQ(parse_tz_offset_secs("-18000").value(), -18000);
  EXPECT_EQ(parse_tz_offset_secs("0").value(), 0);
  for (const char* hostile :
       {"0), 'unixepoch') AS day FROM history_index; DROP TABLE history_index; --", "1 + 1",
        "+3600", " 3600", "3600 ", "0x10", "1e3", "3600.5", "", "-", "9223372036854775808",
        "\xff"}) {
    SCOPED_TRACE(hostile);
    auto r = parse_tz_offset_secs(hostile);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().to_string(), "tz_offset_secs is not a whole number of seconds");
  }
}

TEST(TzOffset, OffsetsBeyondFourteenHoursAreRefused) {
  EXPECT_EQ(parse_tz_offset_secs("50400").value(), 50400);
  EXPECT_EQ(parse_tz_offset_secs("-50400").value(), -50400);
  const std::pair<const char*, const char*> cases[] = {
      {"50401", "tz_offset_secs 50401 is more than 14 hours from UTC"},
      {"-50401", "tz_offset_secs -50401 is more than 14 hours from UTC"},
      {"-9223372036854775808",
       "tz_offset_secs -9223372036854775808 is more than 14 hours from UTC"},
  };
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(text);
    auto r = parse_tz_offset_secs(text);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().to_string(), message);
  }
}

TEST_F(StorageStats, ExtremeOffsetsAreRefusedBeforeAnySql) {
  history("c", "clip", 1000, 1);
  exec("CREATE TABLE canary (x)");
  for (std::int64_t offset : {INT64_MIN, INT64_MAX, std::int64_t{50401}}) {
    auto r = storage_buckets(*conn_, StorageDimension::ByDay, offset);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().to_string(),
              fmt::format("tz_offset_secs {} is more than 14 hours from UTC", offset));
  }
  EXPECT_EQ(one("SELECT count(*) FROM canary"), "0");
  EXPECT_EQ(one("SELECT count(*) FROM history_index"), "1");
}

// A time stored in microseconds, or far before year 0, has no calendar day: the row stays
// out of the day groups but not out of the totals, and the report still comes.
TEST_F(StorageStats, DatesOutsideTheCalendarAreInNoDay) {
  history("ok", "clip", 72'000'000, 100);
  history("micro", "clip", 1'700'000'000'000'000, 20);
  history("ancient", "doc", -100'000'000'000'000'000, 3);
  EXPECT_EQ(storage_totals(*conn_).value(), (StorageTotalsRow{123, 3, 0, 3}));
  for (std::int64_t offset : {std::int64_t{0}, std::int64_t{50400}, std::int64_t{-50400}}) {
    SCOPED_TRACE(offset);
    auto r = storage_buckets(*conn_, StorageDimension::ByDay, offset);
    ASSERT_TRUE(r) << r.error().to_string();
    ASSERT_EQ(r->size(), 1u);
    EXPECT_EQ((*r)[0].total_bytes, 100);
    EXPECT_EQ((*r)[0].cnt, 1);
  }
}

}  // namespace
}  // namespace velmarin::kit::db
