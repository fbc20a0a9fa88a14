#include "app/src/error/app_error.hpp"

#include <array>

#include "base/variant_error.hpp"

namespace velmarin::app {

namespace {

constexpr std::array<std::string_view, 41> kNames = {"App",
                                                     "Beep",
                                                     "Bonjour",
                                                     "Clipboard",
                                                     "ClipboardError",
                                                     "Cloud",
                                                     "CloudStorage",
                                                     "CloudSync",
                                                     "DatabaseSyncReport",
                                                     "ZivoVaz",
                                                     "Path",
                                                     "UrlParse",
                                                     "FromStr",
                                                     "Join",
                                                     "RwLock",
                                                     "Mutex",
                                                     "Json",
                                                     "Shortcuts",
                                                     "GlobalShortcut",
                                                     "Shell",
                                                     "Io",
                                                     "DataRoot",
                                                     "NoIpService",
                                                     "NoInstance",
                                                     "Thumbnail",
                                                     "WindowNotFound",
                                                     "QuickInput",
                                                     "QuickInputCode",
                                                     "KeyboardInput",
                                                     "Workspace",
                                                     "MonitorNotFound",
                                                     "Notify",
                                                     "FloatWindow",
                                                     "Panel",
                                                     "Startup",
                                                     "Pause",
                                                     "Plugin",
                                                     "Mcp",
                                                     "Prefs",
                                                     "Provider",
                                                     "Unknown"};

}  // namespace

std::string_view AppError::variant_name() const { return kNames[value().index()]; }

std::string AppError::to_string() const {
  if (const auto* report = get_if<DatabaseSyncReport>()) {
    return fmt::format("DatabaseSyncReport: database={} stage={} code={} action={}",
                       report->database, report->stage, report->code, report->action);
  }
  return base::variant_error::display(value(), kNames);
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
  return base::variant_error::printed(error.value(), kNames, style);
}

}  // namespace velmarin::app
