#include "stores/database/database_error.hpp"

namespace velmarin::database {

std::string PooledConnectionError::to_string() const {
  switch (kind) {
    case Kind::Open:
      return "Failed to establish connection: " + cause.to_string();
    case Kind::Statement:
      return "Failed to ping database: " + cause.to_string();
    case Kind::BrokenTransaction:
      return "Broken transaction manager";
  }
  return {};
}

PoolError PoolError::creation(PooledConnectionError e) {
  return PoolError{Kind::Creation, std::move(e), {}};
}
PoolError PoolError::post_create(PooledConnectionError e) {
  return PoolError{Kind::PostCreate, std::move(e), {}};
}
PoolError PoolError::post_create_message(std::string message) {
  return PoolError{Kind::PostCreate, {}, std::move(message)};
}
PoolError PoolError::closed() { return PoolError{Kind::Closed, {}, {}}; }

std::string PoolError::to_string() const {
  switch (kind) {
    case Kind::Creation:
      return "Error occurred while creating a new object: " + manager.to_string();
    case Kind::PostCreate:
      return "`post_create` hook failed: " +
             (hook_message.empty() ? manager.to_string() : hook_message);
    case Kind::Closed:
      return "Pool has been closed";
  }
  return {};
}

DatabaseError DatabaseError::io(std::error_code code, std::string message) {
  return Io{code, std::move(message)};
}

DatabaseError DatabaseError::journal_mode_refused(std::string_view requested,
                                                  std::string_view returned) {
  return SqliteConfiguration{
      fmt::format("failed to set SQLite journal_mode={}: SQLite returned journal_mode={}",
                  requested, returned)};
}

const QueryError* DatabaseError::query_error() const {
  const auto* q = get_if<Query>();
  return q ? &q->error : nullptr;
}

std::string DatabaseError::to_string() const {
  struct Text {
    std::string operator()(const Io& e) const { return e.message; }
    std::string operator()(const Interact& e) const { return e.message; }
    std::string operator()(const Pool& e) const { return e.error.to_string(); }
    std::string operator()(const PoolBuild&) const {
      return "Error occurred while building the pool: Timeouts require a runtime";
    }
    std::string operator()(const Query& e) const { return e.error.to_string(); }
    std::string operator()(const Migration& e) const { return e.message; }
    std::string operator()(const Connection& e) const { return e.error.to_string(); }
    std::string operator()(const SqliteConfiguration& e) const { return e.message; }
  };
  return fmt::format("{}: {}", variant_name(), std::visit(Text{}, value()));
}

bool is_busy_message(std::string_view message) {
  std::string lower(message);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  // "database is locked" and "database is busy" are covered by the short words.
  return lower.find("locked") != std::string::npos || lower.find("busy") != std::string::npos;
}

}  // namespace velmarin::database
