#include "stores/patterns/pattern_store_error.hpp"

namespace velmarin::patterns {
namespace {

struct Text {
  std::string operator()(const PatternStoreError::Database& e) const {
    return "Database: " + e.error.to_string();
  }
  std::string operator()(const PatternStoreError::Json& e) const { return "JSON: " + e.message; }
  std::string operator()(const PatternStoreError::InvalidState& e) const {
    return invalid_state_text(e.message);
  }
  std::string operator()(const PatternStoreError::AliasBindingNotFound& e) const {
    return "Alias binding not found: " + e.key;
  }
  std::string operator()(const PatternStoreError::AliasPatternOwned& e) const {
    return "Alias pattern " + e.pattern + " is owned by " + e.key;
  }
  std::string operator()(const PatternStoreError::RevisionCollision& e) const {
    return "Reriruv v2 revision collision for " + e.kind + " " + e.key;
  }
};

}  // namespace

std::string invalid_state_text(std::string_view message) {
  return "Invalid Reriruv v2 state: " + std::string(message);
}

std::string PatternStoreError::to_string() const { return std::visit(Text{}, value()); }

}  // namespace velmarin::patterns
