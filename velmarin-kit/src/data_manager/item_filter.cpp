#include "velmarin-kit/src/data_manager/item_filter.hpp"

namespace velmarin::kit::data_manager {
namespace {

std::vector<std::string> kinds_of(ItemScope scope) {
  switch (scope) {
    case ItemScope::ClipsOnly:
      return {"clip"};
    case ItemScope::DocsOnly:
      return {"doc"};
    case ItemScope::TemplatesOnly:
      return {"template"};
    case ItemScope::All:
      break;
  }
  return {};
}

}  // namespace

db::HistoryIndexFilter history_query(const ItemFilter& filter) {
  db::HistoryIndexFilter query;
  query.types = kinds_of(filter.scope);
  query.preview_types = filter.preview_types;
  if (filter.source_app) {
    if (const auto* app = std::get_if<SourceApp>(&*filter.source_app)) {
      query.source_app_id = app->id;
    } else if (std::holds_alternative<NoSourceApp>(*filter.source_app)) {
      query.no_source = true;
    }
  }
  if (filter.exclude_protected) query.pinned = db::PinFilter::Unpinned;
  if (filter.time_range) {
    query.time_range = db::TimeRange{filter.time_range->start_ms, filter.time_range->end_ms};
  }
  if (filter.byte_size_range) {
    query.byte_size_range =
        db::SizeRange{filter.byte_size_range->min_bytes, filter.byte_size_range->max_bytes};
  }
  return query;
}

}  // namespace velmarin::kit::data_manager
