#include "stores/collections/collections_error.hpp"

#include <gtest/gtest.h>

namespace velmarin::collections {
namespace {

using E = CollectionsError;

TEST(CollectionsErrorText, IsThePrefixFollowedByTheCarriedValues) {
  const std::pair<CollectionsError, const char*> cases[] = {
      {E::ItemNotFound{""}, "Item not found: "},
      {E::FolderNotFound{"f1"}, "Folder not found: f1"},
      {E::InvalidOrdering{"gap"}, "Invalid ordering: gap"},
      {E::InvalidMarker{"color must contain 1 to 64 UTF-8 bytes"},
       "Invalid collection marker: color must contain 1 to 64 UTF-8 bytes"},
      {E::HeadDeleted{"folder f"}, "Collections v2 head is permanently deleted: folder f"},
      {E::InvalidV2State{"x"}, "Invalid Collections v2 state: x"},
      {E::RevisionCollision{"folder", "f1"}, "Collections v2 revision collision for folder f1"},
      {database::DatabaseError::query(database::QueryError::not_found()),
       "Database error: Query: Record not found"},
  };
  for (const auto& [error, text] : cases) EXPECT_EQ(error.to_string(), text);
}

}  // namespace
}  // namespace velmarin::collections
