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
    VELMARIN_CASE(App);
    opener::OpenerError error;
  };
  struct Beep {
    VELMARIN_CASE(Beep);
    base::BoxedError error;
  };
  struct Bonjour {
    VELMARIN_CASE(Bonjour);
    base::BoxedError error;
  };
  struct Clipboard {
    VELMARIN_CASE(Clipboard);
    base::BoxedError error;
  };
  struct ClipboardError {
    VELMARIN_CASE(ClipboardError);
    base::BoxedError error;  // the clipboard library's file and path error
  };
  struct Cloud {
    VELMARIN_CASE(Cloud);
    cloud_storage::CloudStorageError error;
  };
  struct CloudStorage {
    VELMARIN_CASE(CloudStorage);
    cloud_storage::StorageError error;
  };
  struct CloudSync {
    VELMARIN_CASE(CloudSync);
    base::BoxedError error;
  };
  struct DatabaseSyncReport {
    VELMARIN_CASE(DatabaseSyncReport);
    std::string database;
    kit::sync::database_sync_v2::DatabaseSyncStage stage{};
    std::string code;
    kit::sync::UserErrorAction action{};
  };
  struct ZivoVaz {
    VELMARIN_CASE(ZivoVaz);
    kit::KitError error;
  };
  struct Path {
    VELMARIN_CASE(Path);
    base::BoxedError error;
  };
  struct UrlParse {
    VELMARIN_CASE(UrlParse);
    std::string message;
  };
  struct FromStr {
    VELMARIN_CASE(FromStr);
    std::string message;
  };
  struct Join {
    VELMARIN_CASE(Join);
    std::string message;
  };
  struct RwLock {
    VELMARIN_CASE(RwLock);
    std::string message;
  };
  struct Mutex {
    VELMARIN_CASE(Mutex);
    std::string message;
  };
  struct Json {
    VELMARIN_CASE(Json);
    base::BoxedError error;
  };
  struct Shortcuts {
    VELMARIN_CASE(Shortcuts);
    shortcuts::ShortcutsError error;
  };
  struct GlobalShortcut {
    VELMARIN_CASE(GlobalShortcut);
    base::BoxedError error;
  };
  struct Shell {
    VELMARIN_CASE(Shell);
    base::BoxedError error;
  };
  struct Io {
    VELMARIN_CASE(Io);
    base::IoError error;
  };
  struct DataRoot {
    VELMARIN_CASE(DataRoot);
    std::string message;
  };
  struct NoIpService {
    VELMARIN_CASE(NoIpService);
  };
  struct NoInstance {
    VELMARIN_CASE(NoInstance);
  };
  struct Thumbnail {
    VELMARIN_CASE(Thumbnail);
    base::BoxedError error;
  };
  struct WindowNotFound {
    VELMARIN_CASE(WindowNotFound);
  };
  struct QuickInput {
    VELMARIN_CASE(QuickInput);
    window::QuickInputWindowError error{};
  };
  struct QuickInputCode {
    VELMARIN_CASE(QuickInputCode);
    quick_input_code::QuickInputCodeError error;
  };
  struct KeyboardInput {
    VELMARIN_CASE(KeyboardInput);
    base::BoxedError error;
  };
  struct Workspace {
    VELMARIN_CASE(Workspace);
    std::string message;
  };
  struct MonitorNotFound {
    VELMARIN_CASE(MonitorNotFound);
  };
  struct Notify {
    VELMARIN_CASE(Notify);
    base::IoError error;
  };
  struct FloatWindow {
    VELMARIN_CASE(FloatWindow);
    window::FloatWindowError error;
  };
  struct Panel {
    VELMARIN_CASE(Panel);
    window::PanelError error;
  };
  struct Startup {
    VELMARIN_CASE(Startup);
    base::BoxedError error;
  };
  struct Pause {
    VELMARIN_CASE(Pause);
    pause::PauseError error;
  };
  struct Plugin {
    VELMARIN_CASE(Plugin);
    std::string message;
  };
  struct Mcp {
    VELMARIN_CASE(Mcp);
    base::BoxedError error;
  };
  struct Prefs {
    VELMARIN_CASE(Prefs);
    std::string message;
  };
  struct Provider {
    VELMARIN_CASE(Provider);
    std::string message;
  };
  struct Unknown {
    VELMARIN_CASE(Unknown);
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

  // The display text.
  std::string to_string() const;

  friend std::string debug_form(const AppError& error, base::debug::Style style);
};

}  // namespace velmarin::app

template <>
struct fmt::formatter<velmarin::app::AppError>
    : velmarin::base::DisplayFormatter<velmarin::app::AppError> {};
