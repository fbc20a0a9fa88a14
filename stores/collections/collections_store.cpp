#include "stores/collections/collections_store.hpp"

#include <utility>

#include "stores/collections/migrations.hpp"

namespace velmarin::collections {

std::expected<database::Database, CollectionsError> open_collections_store(std::string path) {
  auto db = database::Database::open(std::move(path));
  if (!db) return std::unexpected(CollectionsError(std::move(db).error()));
  return db->with_migrations(migrations());
}

}  // namespace velmarin::collections
