#pragma once

// The collections store's one error type. Its text is what users and logs see of a store
// failure: a fixed prefix and the carried values, nothing after them.

#include <string>
#include <string_view>
#include <variant>

#include "base/display_formatter.hpp"
#include "base/error_holder.hpp"
#include "stores/database/database_error.hpp"

namespace velmarin::collections {

// The cases of CollectionsError.
struct CollectionsErrorCases {
  struct DatabaseFailure {
    database::DatabaseError error;
  };
  struct ItemNotFound {
    std::string detail;
  };
  struct FolderNotFound {
    std::string detail;
  };
  struct InvalidOrdering {
    std::string detail;
  };
  struct InvalidMarker {
    std::string detail;
  };
  struct HeadDeleted {
    std::string detail;
  };
  struct InvalidV2State {
    std::string detail;
  };
  struct RevisionCollision {
    std::string entity;  // "entry", "folder" or "membership"
    std::string id;
  };
  using Variant = std::variant<DatabaseFailure, ItemNotFound, FolderNotFound, InvalidOrdering,
                               InvalidMarker, HeadDeleted, InvalidV2State, RevisionCollision>;
};

class CollectionsError : public base::ErrorHolder<CollectionsErrorCases> {
 public:
  using ErrorHolder::ErrorHolder;
  CollectionsError(database::DatabaseError e)  // NOLINT: a database failure converts
      : ErrorHolder(DatabaseFailure{std::move(e)}) {}

  std::string to_string() const;
};

}  // namespace velmarin::collections

template <>
struct fmt::formatter<velmarin::collections::CollectionsError>
    : velmarin::base::DisplayFormatter<velmarin::collections::CollectionsError> {};
