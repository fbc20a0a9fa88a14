#pragma once

// Facts about the SQLite library linked into the process, and the two once-per-process log
// records about it.

#include <span>
#include <string>
#include <string_view>

namespace velmarin::database {

struct SqliteRuntime {
  int version_number = 0;  // major * 1,000,000 + minor * 1,000 + patch
  std::string version;
  std::string source_id;
};

SqliteRuntime sqlite_runtime();

// Writes "SQLite runtime: version=..., version_number=..., source_id=..." under the target
// `database` the first time it is called in the process (if the level admits info then);
// later calls write nothing.
void log_sqlite_runtime_once();

// The bound-parameter limit among compile options: the text after "MAX_VARIABLE_NUMBER=" of
// the first option that starts with it, or "default" when none does.
std::string variable_limit_from_options(std::span<const std::string_view> options);

// Writes the "sqlite.recorded" record (version and bound-parameter limit) under the target
// `velmarin_kit::db`. Callers that want it once per process guard the call themselves.
void record_sqlite_limits();

}  // namespace velmarin::database
