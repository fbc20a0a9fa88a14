#pragma once

// The failure of every ClipDatabase method and of the history store's statements. Callers
// wrap it unchanged as the core library's Database error.

#include <fmt/format.h>

#include <cstdint>
#include <string>
#include <variant>

#include "stores/database/database_error.hpp"
#include "stores/database/query_error.hpp"

namespace velmarin::kit::db {

class ClipDbError {
 public:
  struct Database {
    database::DatabaseError error;
  };
  struct QueryFailure {
    database::QueryError error;
  };
  struct Count {
    std::string message;
  };
  struct InvalidClipSenderEmail {};
  struct InvalidClipSenderPhone {};
  struct InvalidClipSenderType {
    std::int32_t value = 0;
  };
  struct InvalidClipSenderId {};
  struct InvalidClipAppRecord {
    std::string message;
  };
  struct InvalidClipItemType {
    std::int32_t value = 0;
  };
  struct Json {
    std::string message;
  };
  using Variant = std::variant<Database, QueryFailure, Count, InvalidClipSenderEmail,
                               InvalidClipSenderPhone, InvalidClipSenderType, InvalidClipSenderId,
                               InvalidClipAppRecord, InvalidClipItemType, Json>;

  template <class V>
  requires std::is_constructible_v<Variant, V&&> ClipDbError(V&& v) : value_(std::forward<V>(v)) {}

  static ClipDbError database(database::DatabaseError e) { return Database{std::move(e)}; }
  static ClipDbError query(database::QueryError e) { return QueryFailure{std::move(e)}; }

  const Variant& value() const { return value_; }
  template <class V>
  const V* get_if() const {
    return std::get_if<V>(&value_);
  }
  // The DatabaseError of the Database variant, or nullptr.
  const database::DatabaseError* database_error() const {
    const auto* d = get_if<Database>();
    return d ? &d->error : nullptr;
  }

  std::string to_string() const;

 private:
  Variant value_;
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
