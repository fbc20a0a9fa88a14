#include "app/src/error/app_error.hpp"

#include "base/variant_error.hpp"

namespace velmarin::app {

std::string AppError::to_string() const {
  if (const auto* report = get_if<DatabaseSyncReport>()) {
    return fmt::format("DatabaseSyncReport: database={} stage={} code={} action={}",
                       report->database, report->stage, report->code, report->action);
  }
  return base::variant_error::display(value());
}

std::string debug_form(const AppError& error, base::debug::Style style) {
  if (const auto* report = error.get_if<AppError::DatabaseSyncReport>()) {
    return base::debug::Record(style, "DatabaseSyncReport")
        .field("database", report->database)
        .field("stage", report->stage)
        .field("code", report->code)
        .field("action", report->action)
        .finish();
  }
  return base::variant_error::printed(error.value(), style);
}

}  // namespace velmarin::app
