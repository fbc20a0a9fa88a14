#include "velmarin-kit/src/search/search_index_error.hpp"

#include "base/variant_error.hpp"

namespace velmarin::kit::search {

std::string SearchIndexError::to_string() const {
  if (const auto* engine = get_if<Engine>()) return "Fts5: " + engine->error.to_string();
  if (const auto* json = get_if<Serialization>()) return "Json: " + json->error.to_string();
  if (const auto* failed = get_if<IndexRecoveryFailed>()) {
    return "Index recovery failed; original=" + failed->original->to_string() +
           "; cleanup=" + failed->cleanup.to_string();
  }
  return base::variant_error::display(value());
}

std::string debug_form(const SearchIndexError& error, base::debug::Style style) {
  if (const auto* failed = error.get_if<SearchIndexError::IndexRecoveryFailed>()) {
    return base::debug::Record(style, "IndexRecoveryFailed")
        .printed_field("original", debug_form(*failed->original, style))
        .field("cleanup", failed->cleanup)
        .finish();
  }
  return base::variant_error::printed(error.value(), style);
}

}  // namespace velmarin::kit::search
