#pragma once

// The schema of "sync.db", the cloud-sync bookkeeping store (tracked items and the receipts of
// ended realtime transfers): its embedded migrations, oldest first.

#include "stores/database/migration.hpp"

namespace velmarin::transfer::sync_items {

// Static data: the entries live for the whole process and are never copied.
database::MigrationList migrations();

}  // namespace velmarin::transfer::sync_items
