#pragma once

// The records the history, document and folder facade passes through unchanged. Where the
// owner's record exists it is used; the others are the facade's minimal view until their
// owners (history store, documents, collections, quick input) land and replace them here.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "velmarin-kit/src/db/schema/rows.hpp"
#include "velmarin-kit/src/docs/clip_doc.hpp"
#include "velmarin-kit/src/ffi/clip_input.hpp"

namespace velmarin::kit::ffi {

// The stored clip's history record, and the items of an id lookup.
using HistoryItem = db::HistoryIndexRow;
// What `load_clip` returns: the record `add_clip` stored.
using StoredClip = ContentClipInput;
using ClipDoc = docs::ClipDoc;

enum class FolderPosition : std::uint8_t { Before, After };

// A cloud listing's file to import (a clip, document or template package).
struct CloudFile {
  std::string id;
  std::string path;
};

struct ClipDocSummary {
  std::string id;
  std::optional<std::string> title;
};

// The folders with their memberships.
struct FolderSnapshot {
  std::vector<std::string> folder_ids;
};

// What the template reader needs after the summary read.
struct TemplateSummary {
  std::string bundle_path;
};

struct Template {
  std::string name;
};

// The quick-input browse request as the front end sends it, the query it becomes, a page.
struct QuickInputIntentRequest {
  std::string prefix;
  std::string intent;
  std::string suffix;
  std::int64_t limit = 0;
};
struct QuickInputQuery {
  std::string keyword;
  std::int64_t limit = 0;
};
struct ClipPage {
  std::vector<HistoryItem> items;
};

}  // namespace velmarin::kit::ffi
