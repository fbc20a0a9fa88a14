#pragma once

// The schema of "collections.db", the folders that clips are placed in, with the replicated
// heads of the second sync version: its embedded migrations, oldest first.

#include "stores/database/migration.hpp"

namespace velmarin::collections {

// Static data: the entries live for the whole process and are never copied.
database::MigrationList migrations();

}  // namespace velmarin::collections
