#pragma once

// The schema of "clips.db": its nineteen embedded migrations, oldest first. The history store
// registers the list on its database handle and applies it at start-up; every statement of
// the clip history runs against the schema the last entry leaves.

#include <optional>
#include <string>

#include "stores/database/migration.hpp"

namespace velmarin::kit::db {

// Static data: the entries live for the whole process and are never copied.
database::MigrationList clips_migrations();

// The newest version of the list (the name before its first "_", hyphens removed), which a
// restore compares with the version recorded in a backup; nothing when the list is empty.
std::optional<std::string> latest_clips_migration_version();

}  // namespace velmarin::kit::db
