#pragma once

// The `docs` row of a document: its tag list and metadata as compact JSON text, absent
// when the document has none, and its device only when it names one.

#include <expected>

#include "stores/database/query_error.hpp"
#include "velmarin-kit/src/db/statements/documents.hpp"
#include "velmarin-kit/src/docs/clip_doc.hpp"

namespace velmarin::kit::docs {

// The tags as ["a","b"]; the metadata as {"custom_fields":{...},"color":...,"priority":...,
// "is_favorite":...,"project_id":...} in that member order, absent fields as null; the
// revision as at most INT64_MAX. Text that JSON cannot carry (not UTF-8) fails with a
// statement-building failure, before any statement runs.
std::expected<db::DocRow, database::QueryError> serialize_doc_metadata(const ClipDoc& doc);

}  // namespace velmarin::kit::docs
