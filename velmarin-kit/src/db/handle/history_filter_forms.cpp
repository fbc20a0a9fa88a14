#include "velmarin-kit/src/db/handle/history_filter_forms.hpp"

#include <utility>

namespace velmarin::kit::db {
namespace {

std::optional<std::vector<std::string>> restriction(std::vector<std::string> list) {
  if (list.empty()) return std::nullopt;
  return list;
}

}  // namespace

HistoryRowFilter row_filter(QueryPageFilter f) {
  HistoryRowFilter out;
  out.ids = std::move(f.ids);
  out.types = restriction(std::move(f.kinds));
  out.preview_types = restriction(std::move(f.preview_types));
  out.pin = f.pin;
  out.time_range = f.time_range;
  out.source_app_id = std::move(f.source_app_id);
  out.source_site_id = std::move(f.source_site_id);
  out.source_device_id = std::move(f.source_device_id);
  out.source_sender_id = std::move(f.source_sender_id);
  return out;
}

HistoryRowFilter row_filter(HistoryIndexFilter f) {
  HistoryRowFilter out;
  out.ids = std::move(f.ids);
  out.types = restriction(std::move(f.types));
  out.preview_types = restriction(std::move(f.preview_types));
  out.pin = f.pinned;
  out.time_range = f.time_range;
  out.size_range = f.byte_size_range;
  out.without_source_app = f.no_source;
  out.source_app_id = std::move(f.source_app_id);
  out.source_site_id = std::move(f.source_site_id);
  out.source_device_id = std::move(f.source_device_id);
  out.source_sender_id = std::move(f.source_sender_id);
  return out;
}

}  // namespace velmarin::kit::db
