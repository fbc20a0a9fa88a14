#include "velmarin-kit/src/db/handle/doc_row_values.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "base/expected.hpp"
#include "base/record/record.hpp"
#include "base/utf8.hpp"

namespace velmarin::kit::docs {
namespace {

database::QueryError conversion_failure(std::string message) {
  database::QueryError error;
  error.kind = database::QueryError::Kind::QueryBuild;
  error.message = std::move(message);
  return error;
}

bool all_text(const std::vector<std::string>& values) {
  return std::all_of(values.begin(), values.end(),
                     [](const std::string& v) { return base::is_valid_utf8(v); });
}

bool all_text(const ClipDocMetadata& m) {
  const auto text = [](const std::optional<std::string>& v) {
    return !v || base::is_valid_utf8(*v);
  };
  return text(m.color) && text(m.project_id) &&
         std::all_of(m.custom_fields.begin(), m.custom_fields.end(), [](const auto& entry) {
           return base::is_valid_utf8(entry.first) && base::is_valid_utf8(entry.second);
         });
}

// JSON text of a value whose strings were checked; the writer would otherwise repair them.
template <class T>
std::expected<std::string, database::QueryError> json_text(const T& value, bool is_text,
                                                           std::string_view what) {
  if (!is_text) {
    return std::unexpected(conversion_failure(
        fmt::format("the document's {} cannot be JSON: text that is not valid UTF-8", what)));
  }
  auto text = record::write_text(value);
  if (!text) return std::unexpected(conversion_failure(text.error().to_string()));
  return std::move(*text);
}

}  // namespace

std::expected<db::DocRow, database::QueryError> serialize_doc_metadata(const ClipDoc& doc) {
  db::DocRow row;
  row.id = doc.id;
  row.title = doc.title;
  row.current_snapshot_id = doc.current_snapshot_id;
  row.revision = static_cast<std::int64_t>(
      std::min<std::uint64_t>(doc.revision, std::numeric_limits<std::int64_t>::max()));
  if (!doc.local_device_id.empty()) row.device_id = doc.local_device_id;
  if (!doc.tags.empty()) row.tags = VELMARIN_TRY(json_text(doc.tags, all_text(doc.tags), "tags"));
  if (doc.metadata) {
    row.metadata = VELMARIN_TRY(json_text(*doc.metadata, all_text(*doc.metadata), "metadata"));
  }
  return row;
}

}  // namespace velmarin::kit::docs
