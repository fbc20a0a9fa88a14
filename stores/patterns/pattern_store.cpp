#include "stores/patterns/pattern_store.hpp"

#include <utility>

#include "stores/patterns/migrations.hpp"

namespace velmarin::patterns {

std::expected<database::Database, PatternStoreError> open_pattern_store(std::string path) {
  auto db = database::Database::open(std::move(path));
  if (!db) return std::unexpected(PatternStoreError(std::move(db).error()));
  return db->with_migrations(migrations());
}

}  // namespace velmarin::patterns
