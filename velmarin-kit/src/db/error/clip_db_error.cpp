#include "velmarin-kit/src/db/error/clip_db_error.hpp"

#include <optional>
#include <string_view>

namespace velmarin::kit::db {
namespace {

// The text after "Name: ", or nothing for the variants that carry nothing.
template <class V>
std::optional<std::string> detail_of(const V& v) {
  if constexpr (requires { v.error; }) {
    return v.error.to_string();
  } else if constexpr (requires { v.message; }) {
    return v.message;
  } else if constexpr (requires { v.value; }) {
    return fmt::format("{}", v.value);
  } else {
    return std::nullopt;
  }
}

}  // namespace

std::string ClipDbError::to_string() const {
  std::string out(variant_name());
  if (auto detail = std::visit([](const auto& v) { return detail_of(v); }, value())) {
    out += ": ";
    out += *detail;
  }
  return out;
}

database::QueryError as_query_failure(ClipDbError error) {
  if (auto* failure = std::get_if<ClipDbError::QueryFailure>(&error.value())) {
    return failure->error;
  }
  return database::QueryError::rollback_requested();
}

}  // namespace velmarin::kit::db
