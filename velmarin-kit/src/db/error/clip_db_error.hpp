#pragma once

// The failure of every ClipDatabase method and of the history store's statements. Callers
// wrap it unchanged as the core library's Database error.

#include <fmt/format.h>

#include <cstdint>
#include <string>
#include <variant>

#include "base/error_holder.hpp"
#include "stores/database/database_error.hpp"
#include "stores/database/query_error.hpp"

namespace velmarin::kit::db {

// The cases of ClipDbError.
struct ClipDbErrorCases {
  struct Database {
    VELMARIN_CASE(Database);
    database::DatabaseError error;
  };
  struct QueryFailure {
    // Shown as "Query: ...".
    static constexpr std::string_view case_name = "Query";
    database::QueryError error;
  };
  struct Count {
    VELMARIN_CASE(Count);
    std::string message;
  };
  struct InvalidClipSenderEmail {
    VELMARIN_CASE(InvalidClipSenderEmail);
  };
  struct InvalidClipSenderPhone {
    VELMARIN_CASE(InvalidClipSenderPhone);
  };
  struct InvalidClipSenderType {
    VELMARIN_CASE(InvalidClipSenderType);
    std::int32_t value = 0;
  };
  struct InvalidClipSenderId {
    VELMARIN_CASE(InvalidClipSenderId);
  };
  struct InvalidClipAppRecord {
    VELMARIN_CASE(InvalidClipAppRecord);
    std::string message;
  };
  struct InvalidClipItemType {
    VELMARIN_CASE(InvalidClipItemType);
    std::int32_t value = 0;
  };
  struct Json {
    VELMARIN_CASE(Json);
    std::string message;
  };
  using Variant = std::variant<Database, QueryFailure, Count, InvalidClipSenderEmail,
                               InvalidClipSenderPhone, InvalidClipSenderType, InvalidClipSenderId,
                               InvalidClipAppRecord, InvalidClipItemType, Json>;
};

class ClipDbError : public base::ErrorHolder<ClipDbErrorCases> {
 public:
  using ErrorHolder::ErrorHolder;

  static ClipDbError database(database::DatabaseError e) { return Database{std::move(e)}; }
  static ClipDbError query(database::QueryError e) { return QueryFailure{std::move(e)}; }

  // The DatabaseError of the Database variant, or nullptr.
  const database::DatabaseError* database_error() const {
    const auto* d = get_if<Database>();
    return d ? &d->error : nullptr;
  }

  std::string to_string() const;
};

// What a unit of work hands its path when a statement failed with a ClipDbError: a query
// failure unchanged, any other variant as the rollback-requested failure (it carries no
// detail, so the variant's own text never reaches the caller).
database::QueryError as_query_failure(ClipDbError error);

}  // namespace velmarin::kit::db

template <>
struct fmt::formatter<velmarin::kit::db::ClipDbError> : fmt::formatter<std::string_view> {
  template <class Ctx>
  auto format(const velmarin::kit::db::ClipDbError& e, Ctx& ctx) const {
    return fmt::formatter<std::string_view>::format(e.to_string(), ctx);
  }
};
