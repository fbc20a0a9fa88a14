#pragma once

// The collections store's one error type. Its text is what users and logs see of a store
// failure: a fixed prefix and the carried values, nothing after them.

#include <string>
#include <string_view>
#include <variant>

#include "base/display_formatter.hpp"
#include "stores/database/database_error.hpp"

namespace velmarin::collections {

class CollectionsError {
 public:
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

  template <class V>
  requires std::is_constructible_v<Variant, V&&> CollectionsError(V&& v)
      : value_(std::forward<V>(v)) {}  // NOLINT: every variant converts
  CollectionsError(database::DatabaseError e) : value_(DatabaseFailure{std::move(e)}) {}  // NOLINT

  const Variant& value() const { return value_; }
  template <class V>
  const V* get_if() const {
    return std::get_if<V>(&value_);
  }
  std::string to_string() const;

 private:
  Variant value_;
};

}  // namespace velmarin::collections

template <>
struct fmt::formatter<velmarin::collections::CollectionsError>
    : velmarin::base::DisplayFormatter<velmarin::collections::CollectionsError> {};
