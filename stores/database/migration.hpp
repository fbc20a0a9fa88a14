#pragma once

// An embedded schema migration list. Each store keeps its list as static data and hands a
// reference to the database library, which never copies or changes the entries.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace velmarin::database {

struct MigrationEntry {
  std::string_view name;  // "<date-time stamp>_<label>", e.g. "2024-01-10-113947_clips"
  std::string_view up_sql;
  std::optional<std::string_view> down_sql;  // carried, never run
  bool run_in_transaction = true;
};

using MigrationList = std::span<const MigrationEntry>;

// A migration's version: its name up to the first underscore, hyphens removed
// ("2024-01-10-113947_clips" gives "20240110113947"). Versions compare byte-wise; the file's
// bookkeeping table records them.
std::string migration_version(std::string_view name);

}  // namespace velmarin::database
