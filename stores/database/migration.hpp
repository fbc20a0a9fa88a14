#pragma once

// An embedded schema migration list. Each store keeps its list as static data and hands a
// reference to the database library, which never copies or changes the entries.

#include <optional>
#include <span>
#include <string_view>

namespace velmarin::database {

struct MigrationEntry {
  std::string_view name;  // "<date-time stamp>_<label>", e.g. "2024-01-10-113947_clips"
  std::string_view up_sql;
  std::optional<std::string_view> down_sql;  // carried, never run
  bool run_in_transaction = true;
};

using MigrationList = std::span<const MigrationEntry>;

}  // namespace velmarin::database
