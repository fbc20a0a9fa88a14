#include "stores/devices/migrations.hpp"

#include <array>
#include <string_view>

namespace velmarin::devices {
namespace {

using database::MigrationEntry;

constexpr std::string_view kCreateDevicesUp =
    "CREATE TABLE devices (\n"
    "    id TEXT NOT NULL PRIMARY KEY,\n"
    "    name VARCHAR NOT NULL,\n"
    "    model VARCHAR NOT NULL,\n"
    "    os VARCHAR NOT NULL,\n"
    "    os_version VARCHAR NOT NULL,\n"
    "    type VARCHAR NOT NULL,\n"
    "    screen_size TEXT NULL,\n"
    "    public_key BLOB NOT NULL,\n"
    "    created_at BIGINT NOT NULL,\n"
    "    updated_at BIGINT NOT NULL\n"
    ");\n";

constexpr std::array kMigrations{
    MigrationEntry{"2024-03-21-081919_create_devices", kCreateDevicesUp, "DROP TABLE devices",
                   true},
    MigrationEntry{"2024-10-24-044050_add_ips", "ALTER TABLE devices ADD COLUMN ips TEXT NULL;",
                   "ALTER TABLE devices DROP COLUMN ips;", true},
};

}  // namespace

database::MigrationList migrations() { return kMigrations; }

}  // namespace velmarin::devices
