#pragma once

// The error of every operation of the pattern store. `Database` is a failure of the database;
// the others are refusals by the store's own rules.

#include <string>
#include <string_view>
#include <variant>

#include "base/display_formatter.hpp"
#include "base/error_holder.hpp"
#include "stores/database/database_error.hpp"

namespace velmarin::patterns {

// The cases of PatternStoreError.
struct PatternStoreErrorCases {
  struct Database {
    database::DatabaseError error;
  };
  struct Json {
    std::string message;  // the JSON reader's or writer's message
  };
  struct InvalidState {
    std::string message;
  };
  struct AliasBindingNotFound {
    std::string key;
  };
  struct AliasPatternOwned {
    std::string pattern;
    std::string key;
  };
  struct RevisionCollision {
    std::string kind;  // "alias_slot", "pattern_owner", "legacy_alias_slot", ...
    std::string key;
  };
  using Variant = std::variant<Database, Json, InvalidState, AliasBindingNotFound,
                               AliasPatternOwned, RevisionCollision>;
};

class PatternStoreError : public base::ErrorHolder<PatternStoreErrorCases> {
 public:
  using ErrorHolder::ErrorHolder;
  PatternStoreError(database::DatabaseError e)  // NOLINT: a database failure converts
      : ErrorHolder(Database{std::move(e)}) {}

  std::string to_string() const;
};

// "Invalid Reriruv v2 state: " and the message: how a broken rule of the heads reads.
std::string invalid_state_text(std::string_view message);

}  // namespace velmarin::patterns

template <>
struct fmt::formatter<velmarin::patterns::PatternStoreError>
    : velmarin::base::DisplayFormatter<velmarin::patterns::PatternStoreError> {};
