#include "stores/database/sqlite_runtime.hpp"

#include <fmt/format.h>
#include <sqlite3.h>

#include <mutex>
#include <vector>

#include "base/log.hpp"

namespace velmarin::database {

SqliteRuntime sqlite_runtime() {
  return SqliteRuntime{sqlite3_libversion_number(), sqlite3_libversion(), sqlite3_sourceid()};
}

void log_sqlite_runtime_once() {
  static std::once_flag once;
  std::call_once(once, [] {
    namespace log = base::log;
    if (!log::enabled(log::Level::Info)) return;
    const auto rt = sqlite_runtime();
    log::write(log::Level::Info, "database",
               fmt::format("SQLite runtime: version={}, version_number={}, source_id={}",
                           rt.version, rt.version_number, rt.source_id));
  });
}

std::string variable_limit_from_options(std::span<const std::string_view> options) {
  constexpr std::string_view prefix = "MAX_VARIABLE_NUMBER=";
  for (auto option : options) {
    if (option.starts_with(prefix)) return std::string(option.substr(prefix.size()));
  }
  return "default";
}

void record_sqlite_limits() {
  namespace log = base::log;
  if (!log::enabled(log::Level::Info)) return;
  std::vector<std::string_view> options;
  for (int i = 0;; ++i) {
    const char* option = sqlite3_compileoption_get(i);
    if (!option) break;
    options.emplace_back(option);
  }
  log::write(log::Level::Info, "velmarin_kit::db", "",
             {{"event", "sqlite.recorded"},
              {"version", sqlite3_libversion()},
              {"variable_limit", variable_limit_from_options(options)}});
}

}  // namespace velmarin::database
