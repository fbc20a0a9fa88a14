#pragma once

// The filters ClipDatabase's callers hand over, as the statements' row filter. The callers'
// empty kind and preview-type lists mean "no restriction"; the statements read a present,
// empty list as "no row", so those lists go over only when they hold something.

#include "velmarin-kit/src/db/handle/clip_database_records.hpp"
#include "velmarin-kit/src/db/statements/history_filters.hpp"

namespace velmarin::kit::db {

HistoryRowFilter row_filter(QueryPageFilter filter);
HistoryRowFilter row_filter(HistoryIndexFilter filter);

}  // namespace velmarin::kit::db
