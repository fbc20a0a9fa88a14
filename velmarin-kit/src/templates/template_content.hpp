#pragma once

// The content of a template's current snapshot.

#include <optional>
#include <string>

namespace velmarin::kit::templates {

// The `content` of the first snapshot (in list order) whose id equals the template's
// `current_snapshot_id`, compared byte-wise; nothing without a current id or a match, which
// keeps the template from being dragged out as a file.
template <class Template>
std::optional<std::string> template_current_content(const Template& t) {
  if (!t.current_snapshot_id) return std::nullopt;
  for (const auto& snapshot : t.snapshots) {
    if (snapshot.id == *t.current_snapshot_id) return snapshot.content;
  }
  return std::nullopt;
}

}  // namespace velmarin::kit::templates
