#pragma once

// The schema of "patterns.db", the text-expansion pattern rules with their replicated heads:
// its embedded migrations, oldest first.

#include "stores/database/migration.hpp"

namespace velmarin::patterns {

// Static data: the entries live for the whole process and are never copied.
database::MigrationList migrations();

}  // namespace velmarin::patterns
