#include "stores/collections/collections_error.hpp"

namespace velmarin::collections {
namespace {

struct Text {
  std::string operator()(const CollectionsError::DatabaseFailure& e) const {
    return "Database error: " + e.error.to_string();
  }
  std::string operator()(const CollectionsError::ItemNotFound& e) const {
    return "Item not found: " + e.detail;
  }
  std::string operator()(const CollectionsError::FolderNotFound& e) const {
    return "Folder not found: " + e.detail;
  }
  std::string operator()(const CollectionsError::InvalidOrdering& e) const {
    return "Invalid ordering: " + e.detail;
  }
  std::string operator()(const CollectionsError::InvalidMarker& e) const {
    return "Invalid collection marker: " + e.detail;
  }
  std::string operator()(const CollectionsError::HeadDeleted& e) const {
    return "Collections v2 head is permanently deleted: " + e.detail;
  }
  std::string operator()(const CollectionsError::InvalidV2State& e) const {
    return "Invalid Collections v2 state: " + e.detail;
  }
  std::string operator()(const CollectionsError::RevisionCollision& e) const {
    return "Collections v2 revision collision for " + e.entity + " " + e.id;
  }
};

}  // namespace

std::string CollectionsError::to_string() const { return std::visit(Text{}, value()); }

}  // namespace velmarin::collections
