#pragma once

// The core library's full-text search service as the service registry holds it: its slot may
// be empty, and its printed form never shows its state. The service itself comes with the
// search index; this is the type the registry and its printed forms name meanwhile.

#include <memory>
#include <optional>
#include <string>

#include "base/debug_form.hpp"

namespace velmarin::kit::search {

class SearchService {
 public:
  // "SearchService { search-core }", whatever the service holds.
  friend std::string debug_form(const SearchService&, base::debug::Style) {
    return "SearchService { search-core }";
  }
};

// The registry's slot: "None", or "Some(SearchService { search-core })".
inline std::string slot_form(const std::shared_ptr<SearchService>& slot, base::debug::Style style) {
  return slot ? base::debug::wrapped(style, "Some", debug_form(*slot, style)) : "None";
}

}  // namespace velmarin::kit::search
