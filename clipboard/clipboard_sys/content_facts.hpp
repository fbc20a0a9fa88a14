#pragma once

// The markers other programs leave on copied content, and the facts they give: which family
// of markers decided, and the three Windows marks.

#include <cstdint>
#include <vector>

#include "clipboard/clipboard_sys/entries.hpp"

namespace velmarin::clipboard_sys {

enum class MarkerKind : std::uint8_t { Pasteboard, Windows, None };

struct ContentFacts {
  MarkerKind marker_kind = MarkerKind::None;
  bool excluded_from_monitoring = false;
  bool not_for_history = false;
  bool not_for_cloud = false;
  friend bool operator==(const ContentFacts&, const ContentFacts&) = default;
};

ContentFacts content_facts(const std::vector<PlatformItem>& items);

}  // namespace velmarin::clipboard_sys
