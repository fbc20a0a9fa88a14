#pragma once

// The application's error: what command bodies and services return. Its display text is the
// form in which a failure reaches the user: "<Case>: " and the inner error's or held text,
// or the bare case name for the cases that hold nothing.
//
//   AppError e = AppError::Mutex{"poisoned"};
//   e.to_string();                                  // "Mutex: poisoned"
//   base::debug::form(e, base::debug::Style::Plain)  // Mutex("poisoned")

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "app/src/error/opener_error.hpp"
#include "app/src/error/pause_error.hpp"
#include "app/src/error/quick_input_code_error.hpp"
#include "app/src/error/shortcuts_error.hpp"
#include "app/src/error/window_error.hpp"
#include "base/boxed_error.hpp"
#include "base/debug_form.hpp"
#include "base/display_formatter.hpp"
#include "base/error_holder.hpp"
#include "base/io_error.hpp"
#include "transfer/cloud_storage/storage_errors.hpp"
#include "velmarin-kit/src/error/kit_error.hpp"
#include "velmarin-kit/src/sync/database_sync_stage.hpp"
#include "velmarin-kit/src/sync/user_error_action.hpp"

namespace velmarin::app {

// The cases of AppError.
struct AppErrorCases {
  // Errors of other libraries travel boxed until those libraries define them here:
  // BeepError, BonjourCheckError, clipboard::ClipboardError, the clipboard's content and path
  // errors, CloudSyncError, the global-shortcut and desktop shell errors, the JSON codec's
  // error, ThumbnailError, InputSimulationError, StartupError, McpGatewayError.
  struct App {
    opener::OpenerError error;
  };
  struct Beep {
    base::BoxedError error;
  };
  struct Bonjour {
    base::BoxedError error;
  };
  struct Clipboard {
    base::BoxedError error;
  };
  struct ClipboardError {
    base::BoxedError error;  // the clipboard library's file and path error
  };
  struct Cloud {
    cloud_storage::CloudStorageError error;
  };
  struct CloudStorage {
    cloud_storage::StorageError error;
  };
  struct CloudSync {
    base::BoxedError error;
  };
  struct DatabaseSyncReport {
    std::string database;
    kit::sync::database_sync_v2::DatabaseSyncStage stage{};
    std::string code;
    kit::sync::UserErrorAction action{};
  };
  struct ZivoVaz {
    kit::KitError error;
  };
  struct Path {
    base::BoxedError error;
  };
  struct UrlParse {
    std::string message;
  };
  struct FromStr {
    std::string message;
  };
  struct Join {
    std::string message;
  };
  struct RwLock {
    std::string message;
  };
  struct Mutex {
    std::string message;
  };
  struct Json {
    base::BoxedError error;
  };
  struct Shortcuts {
    shortcuts::ShortcutsError error;
  };
  struct GlobalShortcut {
    base::BoxedError error;
  };
  struct Shell {
    base::BoxedError error;
  };
  struct Io {
    base::IoError error;
  };
  struct DataRoot {
    std::string message;
  };
  struct NoIpService {};
  struct NoInstance {};
  struct Thumbnail {
    base::BoxedError error;
  };
  struct WindowNotFound {};
  struct QuickInput {
    window::QuickInputWindowError error{};
  };
  struct QuickInputCode {
    quick_input_code::QuickInputCodeError error;
  };
  struct KeyboardInput {
    base::BoxedError error;
  };
  struct Workspace {
    std::string message;
  };
  struct MonitorNotFound {};
  struct Notify {
    base::IoError error;
  };
  struct FloatWindow {
    window::FloatWindowError error;
  };
  struct Panel {
    window::PanelError error;
  };
  struct Startup {
    base::BoxedError error;
  };
  struct Pause {
    pause::PauseError error;
  };
  struct Plugin {
    std::string message;
  };
  struct Mcp {
    base::BoxedError error;
  };
  struct Prefs {
    std::string message;
  };
  struct Provider {
    std::string message;
  };
  struct Unknown {
    std::string message;
  };

  using Variant =
      std::variant<App, Beep, Bonjour, Clipboard, ClipboardError, Cloud, CloudStorage, CloudSync,
                   DatabaseSyncReport, ZivoVaz, Path, UrlParse, FromStr, Join, RwLock, Mutex, Json,
                   Shortcuts, GlobalShortcut, Shell, Io, DataRoot, NoIpService, NoInstance,
                   Thumbnail, WindowNotFound, QuickInput, QuickInputCode, KeyboardInput, Workspace,
                   MonitorNotFound, Notify, FloatWindow, Panel, Startup, Pause, Plugin, Mcp, Prefs,
                   Provider, Unknown>;
};

class AppError : public base::ErrorHolder<AppErrorCases> {
 public:
  using ErrorHolder::ErrorHolder;

  // The case's position in declaration order (0 for App to 40 for Unknown).
  std::size_t position() const { return value().index(); }
  std::string_view variant_name() const;

  // The display text.
  std::string to_string() const;

  friend std::string debug_form(const AppError& error, base::debug::Style style);
};

}  // namespace velmarin::app

template <>
struct fmt::formatter<velmarin::app::AppError>
    : velmarin::base::DisplayFormatter<velmarin::app::AppError> {};
