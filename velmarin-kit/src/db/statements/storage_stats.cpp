#include "velmarin-kit/src/db/statements/storage_stats.hpp"

#include <fmt/format.h>

#include <charconv>

#include "base/expected.hpp"
#include "stores/sql/sql.hpp"

namespace velmarin::kit::db {
namespace {

namespace q = velmarin::sql;

constexpr std::string_view kTotals =
    "SELECT COALESCE(SUM(byte_size), 0) AS total_bytes, COUNT(*) AS total_count, COUNT(CASE WHEN "
    "byte_size = 0 THEN 1 END) AS unaccounted_count, COUNT(CASE WHEN preview_type IS NULL AND "
    "type IN ('clip', 'doc') THEN 1 END) AS preview_unknown_count FROM history_index";

constexpr std::string_view kBySite =
    "SELECT source_site_id, COALESCE(SUM(byte_size), 0) AS total_bytes, COUNT(*) AS cnt FROM "
    "history_index GROUP BY source_site_id ORDER BY total_bytes DESC";
constexpr std::string_view kByType =
    "SELECT type AS type_, COALESCE(SUM(byte_size), 0) AS total_bytes, COUNT(*) AS cnt FROM "
    "history_index GROUP BY type ORDER BY total_bytes DESC";
constexpr std::string_view kByDevice =
    "SELECT source_device_id, COALESCE(SUM(byte_size), 0) AS total_bytes, COUNT(*) AS cnt FROM "
    "history_index GROUP BY source_device_id ORDER BY total_bytes DESC";
constexpr std::string_view kBySourceApp =
    "SELECT source_app_id, COALESCE(SUM(byte_size), 0) AS total_bytes, COUNT(*) AS cnt FROM "
    "history_index GROUP BY source_app_id ORDER BY total_bytes DESC";
constexpr std::string_view kByPreviewType =
    "SELECT preview_type, COALESCE(SUM(byte_size), 0) AS total_bytes, COUNT(*) AS cnt FROM "
    "history_index GROUP BY preview_type ORDER BY total_bytes DESC";
constexpr std::string_view kByDayHead = "SELECT strftime('%Y-%m-%d', (updated_at / 1000 + ";
constexpr std::string_view kByDayTail =
    "), 'unixepoch') AS day, COALESCE(SUM(byte_size), 0) AS total_bytes, COUNT(*) AS cnt FROM "
    "history_index GROUP BY day ORDER BY day DESC";

struct TotalsByName : StorageTotalsRow {
  static constexpr auto named_fields() {
    using R = TotalsByName;
    return std::tuple{q::named("total_bytes", &R::total_bytes),
                      q::named("total_count", &R::total_count),
                      q::named("unaccounted_count", &R::unaccounted_count),
                      q::named("preview_unknown_count", &R::preview_unknown_count)};
  }
};

// A group row read by column name; the key column's name and kind vary by dimension.
template <class Name, class Key>
struct GroupByName {
  Key key{};
  std::int64_t total_bytes = 0;
  std::int64_t cnt = 0;

  static constexpr auto named_fields() {
    using R = GroupByName;
    return std::tuple{q::named(Name::value, &R::key), q::named("total_bytes", &R::total_bytes),
                      q::named("cnt", &R::cnt)};
  }
};

struct SiteKey {
  static constexpr std::string_view value = "source_site_id";
};
struct TypeKey {
  static constexpr std::string_view value = "type_";
};
struct DeviceKey {
  static constexpr std::string_view value = "source_device_id";
};
struct AppKey {
  static constexpr std::string_view value = "source_app_id";
};
struct PreviewKey {
  static constexpr std::string_view value = "preview_type";
};
struct DayKey {
  static constexpr std::string_view value = "day";
};

QueryError offset_refused(std::string message) {
  QueryError e;
  e.kind = QueryError::Kind::QueryBuild;
  e.message = std::move(message);
  return e;
}

template <class Name, class Key>
std::expected<std::vector<StorageBucket>, QueryError> load_groups(Connection& conn,
                                                                  std::string_view sql) {
  auto rows = VELMARIN_TRY(q::fetch_all<GroupByName<Name, Key>>(conn, q::raw(sql)));
  std::vector<StorageBucket> out;
  out.reserve(rows.size());
  for (auto& r : rows) out.push_back(StorageBucket{std::move(r.key), r.total_bytes, r.cnt});
  return out;
}

}  // namespace

std::expected<StorageTotalsRow, QueryError> storage_totals(Connection& conn) {
  auto row = VELMARIN_TRY(q::fetch_one<TotalsByName>(conn, q::raw(kTotals)));
  return static_cast<StorageTotalsRow>(row);
}

std::optional<StorageDimension> parse_storage_dimension(std::string_view name) {
  if (name == "by_site") return StorageDimension::BySite;
  if (name == "by_type") return StorageDimension::ByType;
  if (name == "by_device") return StorageDimension::ByDevice;
  if (name == "by_source_app") return StorageDimension::BySourceApp;
  if (name == "by_preview_type") return StorageDimension::ByPreviewType;
  if (name == "by_day") return StorageDimension::ByDay;
  return std::nullopt;
}

std::expected<std::vector<StorageBucket>, QueryError> storage_buckets(Connection& conn,
                                                                      StorageDimension dimension,
                                                                      std::int64_t tz_offset_secs) {
  using Opt = std::optional<std::string>;
  switch (dimension) {
    case StorageDimension::BySite:
      return load_groups<SiteKey, Opt>(conn, kBySite);
    case StorageDimension::ByType:
      return load_groups<TypeKey, std::string>(conn, kByType);
    case StorageDimension::ByDevice:
      return load_groups<DeviceKey, Opt>(conn, kByDevice);
    case StorageDimension::BySourceApp:
      return load_groups<AppKey, Opt>(conn, kBySourceApp);
    case StorageDimension::ByPreviewType:
      return load_groups<PreviewKey, Opt>(conn, kByPreviewType);
    case StorageDimension::ByDay:
      break;
  }
  VELMARIN_TRY(check_tz_offset_secs(tz_offset_secs));
  // The offset is an integer by type here; fmt writes it as digits with a leading "-" only.
  const std::string sql = fmt::format("{}{}{}", kByDayHead, tz_offset_secs, kByDayTail);
  auto groups = VELMARIN_TRY((load_groups<DayKey, std::optional<std::string>>(conn, sql)));
  // SQLite has no day text outside the years 0000-9999 (a time stored in the wrong unit, say):
  // those rows form no day of their own and still count in the totals.
  std::erase_if(groups, [](const StorageBucket& b) { return !b.key; });
  return groups;
}

std::expected<void, QueryError> check_tz_offset_secs(std::int64_t tz_offset_secs) {
  if (tz_offset_secs < -kMaxTzOffsetSecs || tz_offset_secs > kMaxTzOffsetSecs) {
    return std::unexpected(offset_refused(
        fmt::format("tz_offset_secs {} is more than 14 hours from UTC", tz_offset_secs)));
  }
  return {};
}

std::expected<std::int64_t, QueryError> parse_tz_offset_secs(std::string_view text) {
  std::int64_t value = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  // from_chars takes no "+", no blanks and no other base: exactly what may enter SQL text.
  const auto [end, ec] = std::from_chars(first, last, value);
  if (text.empty() || ec != std::errc() || end != last) {
    return std::unexpected(offset_refused("tz_offset_secs is not a whole number of seconds"));
  }
  VELMARIN_TRY(check_tz_offset_secs(value));
  return value;
}

}  // namespace velmarin::kit::db
