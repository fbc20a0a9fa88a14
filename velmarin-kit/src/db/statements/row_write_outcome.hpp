#pragma once

namespace velmarin::kit::db {

// What a clip-row or document-row write did. Rows are replaced only when the write is newer
// (a clip by its history row's change time, a document by its revision).
enum class RowWriteOutcome { Created, Updated, Unchanged };

}  // namespace velmarin::kit::db
