#pragma once

// Small synchronous helpers that several facade operations share: id paging with a cursor,
// page cursors from text, store locations, the scope kinds of a query, and two log records.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/enum_names.hpp"
#include "velmarin-kit/src/docs/clip_doc.hpp"
#include "velmarin-kit/src/sync/database_sync_stage.hpp"

namespace velmarin::kit::ffi {

struct PageCursor {
  std::string id;  // empty: a plain offset
  std::int64_t offset = 0;
  friend bool operator==(const PageCursor&, const PageCursor&) = default;
};

struct IdPage {
  std::vector<std::string> ids;
  std::optional<std::string> next;  // the id after which the next page starts
  std::size_t end = 0;              // the list position just after the page
  friend bool operator==(const IdPage&, const IdPage&) = default;
};

IdPage page_ids(std::vector<std::string> ids, std::optional<PageCursor> cursor, std::size_t page_size);
PageCursor parse_page_cursor(std::string text);
std::string store_location_key(std::string_view location);
// The distinct kinds of the scopes (variant numbers 0 to 7) of all legs, ascending.
std::vector<std::uint8_t> query_scope_kinds(const std::vector<std::vector<std::uint8_t>>& legs);

VELMARIN_ENUM(FinalizationState, std::uint8_t, NotReached, Complete, Incomplete);
VELMARIN_ENUM(UploadState, std::uint8_t, NotReached, NotNeeded, Satisfied, Pending);

struct DatabaseSyncOutcome {
  std::optional<std::string> failure_code;
  sync::database_sync_v2::DatabaseSyncStage stage = sync::database_sync_v2::DatabaseSyncStage::Download;
  bool business_changed = false;
  bool needs_reconcile = false;
  FinalizationState finalization = FinalizationState::NotReached;
  UploadState upload = UploadState::NotReached;
};

// A debug record of a document going out; nothing when the document cannot be read.
void log_doc_outbound_progress(const std::function<std::optional<docs::ClipDoc>()>& read_doc,
                               std::string_view scope);
void log_database_sync_outcome(std::string_view op, std::string_view db, const DatabaseSyncOutcome& outcome);

// An id as log records show it: its first eight bytes when the cut falls on a character.
std::string short_id(std::string_view id);

}  // namespace velmarin::kit::ffi
