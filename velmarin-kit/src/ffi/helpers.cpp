#include "velmarin-kit/src/ffi/helpers.hpp"

#include <algorithm>
#include <limits>
#include <set>

#include "base/log.hpp"
#include "base/utf8.hpp"

namespace velmarin::kit::ffi {
namespace {
constexpr std::string_view kTarget = "velmarin_kit::ffi";
}

IdPage page_ids(std::vector<std::string> ids, std::optional<PageCursor> cursor, std::size_t page_size) {
  std::size_t start = 0;
  if (cursor) {
    const auto found = cursor->id.empty() ? ids.end() : std::find(ids.begin(), ids.end(), cursor->id);
    if (found != ids.end()) {
      start = static_cast<std::size_t>(found - ids.begin()) + 1;
    } else {
      start = cursor->offset < 0 ? 0 : static_cast<std::size_t>(cursor->offset);
    }
  }
  start = std::min(start, ids.size());
  const std::size_t reach = page_size > std::numeric_limits<std::size_t>::max() - start
                                ? std::numeric_limits<std::size_t>::max()
                                : start + page_size;
  const std::size_t end = std::min(reach, ids.size());
  IdPage page;
  if (reach < ids.size() && end > 0) page.next = ids[end - 1];
  page.ids.assign(ids.begin() + static_cast<std::ptrdiff_t>(start), ids.begin() + static_cast<std::ptrdiff_t>(end));
  page.end = end;
  return page;
}

namespace {

// The keyset form "ts:<signed decimal time>:<id>".
std::optional<PageCursor> keyset_cursor(std::string_view text) {
  if (!text.starts_with("ts:")) return std::nullopt;
  text.remove_prefix(3);
  const auto colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  std::string_view number = text.substr(0, colon);
  bool negative = false;
  if (!number.empty() && (number[0] == '-' || number[0] == '+')) {
    negative = number[0] == '-';
    number.remove_prefix(1);
  }
  if (number.empty() || !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  std::uint64_t magnitude = 0;
  const std::uint64_t limit = negative ? 9223372036854775808ull : 9223372036854775807ull;
  for (char c : number) {
    const std::uint64_t d = static_cast<std::uint64_t>(c - '0');
    if (magnitude > (limit - d) / 10) return std::nullopt;
    magnitude = magnitude * 10 + d;
  }
  PageCursor cursor;
  cursor.offset = negative ? (magnitude == limit ? std::numeric_limits<std::int64_t>::min()
                                                 : -static_cast<std::int64_t>(magnitude))
                           : static_cast<std::int64_t>(magnitude);
  cursor.id = std::string(text.substr(colon + 1));
  return cursor;
}

}  // namespace

PageCursor parse_page_cursor(std::string text) {
  if (auto keyset = keyset_cursor(text)) return *keyset;
  std::string_view digits = text;
  if (!digits.empty() && digits[0] == '+') digits.remove_prefix(1);
  if (digits.empty()) return {};
  std::uint64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return {};
    const std::uint64_t d = static_cast<std::uint64_t>(c - '0');
    if (value > (std::numeric_limits<std::uint64_t>::max() - d) / 10) return {};
    value = value * 10 + d;
  }
  // An offset beyond the signed range cannot name a position either.
  if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return {};
  return PageCursor{{}, static_cast<std::int64_t>(value)};
}

std::string store_location_key(std::string_view location) {
  const std::string text = base::utf8_lossy(location);
  std::string_view trimmed = text;
  while (!trimmed.empty() && (trimmed.back() == '/' || trimmed.back() == '\\')) trimmed.remove_suffix(1);
  if (trimmed.empty()) return text;
  return std::string(trimmed);
}

std::vector<std::uint8_t> query_scope_kinds(const std::vector<std::vector<std::uint8_t>>& legs) {
  std::set<std::uint8_t> kinds;
  for (const auto& leg : legs) {
    for (std::uint8_t scope : leg) {
      if (scope <= 2) {
        kinds.insert(scope);
      } else if (scope <= 6) {
        kinds.insert(3);
      } else if (scope == 7) {
        kinds.insert(4);
      }
    }
  }
  return std::vector<std::uint8_t>(kinds.begin(), kinds.end());
}

std::string short_id(std::string_view id) {
  if (id.size() > 8 && (static_cast<unsigned char>(id[8]) & 0xC0) != 0x80) return std::string(id.substr(0, 8));
  return std::string(id);
}

void log_doc_outbound_progress(const std::function<std::optional<docs::ClipDoc>()>& read_doc,
                               std::string_view scope) {
  auto doc = read_doc();
  if (!doc || !base::log::enabled(base::log::Level::Debug)) return;
  base::log::write(base::log::Level::Debug, kTarget, "",
                   {{"event", "outbound.progress"},
                    {"kind", "doc"},
                    {"scope", std::string(scope)},
                    {"clip", short_id(doc->id)},
                    {"revision", std::to_string(doc->revision)},
                    {"updated_at", std::to_string(doc->updated_at)},
                    {"snapshot", doc->current_snapshot_id ? short_id(*doc->current_snapshot_id) : "none"}});
}

void log_database_sync_outcome(std::string_view op, std::string_view db, const DatabaseSyncOutcome& outcome) {
  const std::string upload(name(outcome.upload));
  const std::string finalization(name(outcome.finalization));
  const auto flag = [](bool b) { return std::string(b ? "true" : "false"); };
  if (!outcome.failure_code) {
    if (!base::log::enabled(base::log::Level::Info)) return;
    base::log::write(base::log::Level::Info, kTarget, "",
                     {{"event", "database_sync.completed"},
                      {"op", std::string(op)},
                      {"db", std::string(db)},
                      {"upload", upload},
                      {"finalization", finalization},
                      {"business_changed", flag(outcome.business_changed)},
                      {"needs_reconcile", flag(outcome.needs_reconcile)}});
    return;
  }
  if (!base::log::enabled(base::log::Level::Warn)) return;
  base::log::write(base::log::Level::Warn, kTarget, "local progress kept for the next reconcile",
                   {{"event", "database_sync.failed"},
                    {"op", std::string(op)},
                    {"db", std::string(db)},
                    {"stage", std::string(name(outcome.stage))},
                    {"code", *outcome.failure_code},
                    {"upload", upload},
                    {"finalization", finalization},
                    {"business_changed", flag(outcome.business_changed)},
                    {"needs_reconcile", flag(outcome.needs_reconcile)}});
}

}  // namespace velmarin::kit::ffi
