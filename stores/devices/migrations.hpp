#pragma once

// The schema of "devices.db", the registry of paired devices: its embedded migrations,
// oldest first.

#include "stores/database/migration.hpp"

namespace velmarin::devices {

// Static data: the entries live for the whole process and are never copied.
database::MigrationList migrations();

}  // namespace velmarin::devices
