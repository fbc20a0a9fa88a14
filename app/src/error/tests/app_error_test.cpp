#include "app/src/error/app_error.hpp"

#include <gtest/gtest.h>

#include <system_error>

#include "app/src/error/command_error.hpp"

namespace velmarin::app {
namespace {

using base::BoxedError;
using base::IoError;
using base::debug::Style;
using kit::sync::UserErrorAction;
using kit::sync::database_sync_v2::DatabaseSyncStage;
namespace cs = cloud_storage;
namespace kc = kit::keychain;

// Stands in for an error of another library: a display text and a printed form.
struct Inner {
  std::string text;
  std::string printed;
  std::string to_string() const { return text; }
  friend std::string debug_form(const Inner& e, Style) { return e.printed; }
};
BoxedError boxed(std::string text, std::string printed = "Inner") {
  return BoxedError(Inner{std::move(text), std::move(printed)});
}

const IoError kIo(std::make_error_code(std::errc::permission_denied), "access denied");

struct Case {
  AppError error;
  std::size_t position;
  std::string text;
  std::string printed;  // plain printed form
};

std::vector<Case> cases() {
  const window::PanelError no_window{window::PanelError::NoWindow{}};
  const window::PanelError shell_panel{window::PanelError::Windows{
      window::NativeWindowError{window::NativeWindowError::Shell{boxed("window gone")}}}};
  return {
      {AppError::App{opener::OpenerError{opener::OpenerError::AppNotFound{"notepad"}}}, 0,
       "App: App not found: notepad", "App(AppNotFound(\"notepad\"))"},
      {AppError::App{opener::OpenerError{opener::OpenerError::FileNotFound{}}}, 0,
       "App: File not found", "App(FileNotFound)"},
      {AppError::App{opener::OpenerError{opener::OpenerError::NotSupported{}}}, 0,
       "App: Not supported", "App(NotSupported)"},
      {AppError::App{opener::OpenerError{opener::OpenerError::Clipboard{boxed("FileNotFound")}}}, 0,
       "App: Clipboard: FileNotFound", "App(Clipboard(Inner))"},
      {AppError::App{opener::OpenerError{opener::OpenerError::RwLock{"busy"}}}, 0,
       "App: RwLock: busy", "App(RwLock(\"busy\"))"},
      {AppError::App{opener::OpenerError{opener::OpenerError::Io{kIo}}}, 0,
       "App: Io: access denied",
       "App(Io(Os { category: \"generic\", code: " +
           std::to_string(static_cast<int>(std::errc::permission_denied)) +
           ", message: \"access denied\" }))"},
      {AppError::App{opener::OpenerError{opener::OpenerError::Json{boxed("EOF")}}}, 0,
       "App: Json: EOF", "App(Json(Inner))"},
      {AppError::Beep{boxed("SoundPlayer: sound path is invalid")}, 1,
       "Beep: SoundPlayer: sound path is invalid", "Beep(Inner)"},
      {AppError::Bonjour{boxed("Windows: WindowsResult: denied")}, 2,
       "Bonjour: Windows: WindowsResult: denied", "Bonjour(Inner)"},
      {AppError::Clipboard{boxed("ClipboardOccupied")}, 3, "Clipboard: ClipboardOccupied",
       "Clipboard(Inner)"},
      {AppError::ClipboardError{boxed("DataInMemory")}, 4, "ClipboardError: DataInMemory",
       "ClipboardError(Inner)"},
      {AppError::Cloud{cs::CloudStorageError{cs::CloudStorageError::Database{
           cs::SyncModelError{cs::SyncModelError::InvalidStatus{12}}}}},
       5, "Cloud: Database: InvalidStatus: 12", "Cloud(Database(InvalidStatus(12)))"},
      {AppError::CloudStorage{cs::StorageError{cs::StorageError::S3{boxed("InvalidRegion")}}}, 6,
       "CloudStorage: S3: InvalidRegion", "CloudStorage(S3(Inner))"},
      {AppError::CloudSync{boxed("Timeout")}, 7, "CloudSync: Timeout", "CloudSync(Inner)"},
      {AppError::DatabaseSyncReport{"collections", DatabaseSyncStage::CasCapability,
                                    "config_invalid", UserErrorAction::None},
       8,
       "DatabaseSyncReport: database=collections stage=CasCapability code=config_invalid "
       "action=None",
       "DatabaseSyncReport { database: \"collections\", stage: CasCapability, code: "
       "\"config_invalid\", action: None }"},
      {AppError::ZivoVaz{kit::KitError{kit::KitError::Keychain{
           kc::KeychainError{kc::KeychainError::Query{"mcp.token.a", "Keyring: denied"}}}}},
       9, "ZivoVaz: Keychain: Query: mcp.token.a, Keyring: denied",
       "ZivoVaz(Keychain(Query(\"mcp.token.a\", \"Keyring: denied\")))"},
      {AppError::ZivoVaz{kit::KitError{
           kit::KitError::Keychain{kc::KeychainError{kc::KeychainError::NoPrivateKey{}}}}},
       9, "ZivoVaz: Keychain: NoPrivateKey", "ZivoVaz(Keychain(NoPrivateKey))"},
      {AppError::ZivoVaz{kit::KitError{kit::KitError::VacuumBusy{}}}, 9,
       "ZivoVaz: VacuumBusy: database is locked during VACUUM, please retry later",
       "ZivoVaz(VacuumBusy)"},
      {AppError::Path{boxed("StripPrefix: prefix not found")}, 10,
       "Path: StripPrefix: prefix not found", "Path(Inner)"},
      {AppError::UrlParse{"relative URL without a base"}, 11,
       "UrlParse: relative URL without a base", "UrlParse(\"relative URL without a base\")"},
      {AppError::FromStr{"bad"}, 12, "FromStr: bad", "FromStr(\"bad\")"},
      {AppError::Join{"task panicked"}, 13, "Join: task panicked", "Join(\"task panicked\")"},
      {AppError::RwLock{"poisoned"}, 14, "RwLock: poisoned", "RwLock(\"poisoned\")"},
      {AppError::Mutex{"poisoned"}, 15, "Mutex: poisoned", "Mutex(\"poisoned\")"},
      {AppError::Json{boxed("missing field `id`")}, 16, "Json: missing field `id`", "Json(Inner)"},
      {AppError::Shortcuts{shortcuts::ShortcutsError{shortcuts::ShortcutsError::RwLock{"x"}}}, 17,
       "Shortcuts: RwLock: x", "Shortcuts(RwLock(\"x\"))"},
      {AppError::Shortcuts{
           shortcuts::ShortcutsError{shortcuts::ShortcutsError::Json{boxed("eof")}}},
       17, "Shortcuts: Json: eof", "Shortcuts(Json(Inner))"},
      {AppError::GlobalShortcut{boxed("receiving on a closed channel")}, 18,
       "GlobalShortcut: receiving on a closed channel", "GlobalShortcut(Inner)"},
      {AppError::Shell{boxed("window not found")}, 19, "Shell: window not found", "Shell(Inner)"},
      {AppError::Io{kIo}, 20, "Io: access denied",
       "Io(Os { category: \"generic\", code: " +
           std::to_string(static_cast<int>(std::errc::permission_denied)) +
           ", message: \"access denied\" })"},
      {AppError::DataRoot{"not writable"}, 21, "DataRoot: not writable",
       "DataRoot(\"not writable\")"},
      {AppError::NoIpService{}, 22, "NoIpService", "NoIpService"},
      {AppError::NoInstance{}, 23, "NoInstance", "NoInstance"},
      {AppError::Thumbnail{boxed("Unsupported type: x")}, 24, "Thumbnail: Unsupported type: x",
       "Thumbnail(Inner)"},
      {AppError::WindowNotFound{}, 25, "WindowNotFound", "WindowNotFound"},
      {AppError::QuickInput{window::QuickInputWindowError::AppNotFound}, 26,
       "QuickInput: AppNotFound", "QuickInput(AppNotFound)"},
      {AppError::QuickInput{window::QuickInputWindowError::MonitorNotFound}, 26,
       "QuickInput: MonitorNotFound", "QuickInput(MonitorNotFound)"},
      {AppError::QuickInputCode{}, 27, "QuickInputCode: InvalidClipContent",
       "QuickInputCode(InvalidClipContent)"},
      {AppError::KeyboardInput{boxed("Input simulation error: Unsupported platform")}, 28,
       "KeyboardInput: Input simulation error: Unsupported platform", "KeyboardInput(Inner)"},
      {AppError::Workspace{"ShellExecuteW failed"}, 29, "Workspace: ShellExecuteW failed",
       "Workspace(\"ShellExecuteW failed\")"},
      {AppError::MonitorNotFound{}, 30, "MonitorNotFound", "MonitorNotFound"},
      {AppError::Notify{kIo}, 31, "Notify: access denied",
       "Notify(Os { category: \"generic\", code: " +
           std::to_string(static_cast<int>(std::errc::permission_denied)) +
           ", message: \"access denied\" })"},
      {AppError::FloatWindow{window::FloatWindowError{window::FloatWindowError::Panel{no_window}}},
       32, "FloatWindow: NoWindow", "FloatWindow(Panel(NoWindow))"},
      {AppError::FloatWindow{window::FloatWindowError{window::FloatWindowError::Io{kIo}}}, 32,
       "FloatWindow: access denied",
       "FloatWindow(Io(Os { category: \"generic\", code: " +
           std::to_string(static_cast<int>(std::errc::permission_denied)) +
           ", message: \"access denied\" }))"},
      {AppError::Panel{no_window}, 33, "Panel: NoWindow", "Panel(NoWindow)"},
      {AppError::Panel{shell_panel}, 33, "Panel: Windows: Shell: window gone",
       "Panel(Windows(Shell(Inner)))"},
      {AppError::Panel{window::PanelError{window::PanelError::Windows{
           window::NativeWindowError{window::NativeWindowError::Windows{boxed("0x80070005")}}}}},
       33, "Panel: Windows: Windows API error", "Panel(Windows(Windows(Inner)))"},
      {AppError::Panel{window::PanelError{window::PanelError::Windows{
           window::NativeWindowError{window::NativeWindowError::HwndIsInvalid{}}}}},
       33, "Panel: Windows: HwndIsInvalid", "Panel(Windows(HwndIsInvalid))"},
      {AppError::Startup{boxed("registry key missing")}, 34, "Startup: registry key missing",
       "Startup(Inner)"},
      {AppError::Pause{pause::PauseError{"pause lock"}}, 35, "Pause: Lock poisoned: pause lock",
       "Pause(LockPoisoned(\"pause lock\"))"},
      {AppError::Plugin{"not installed"}, 36, "Plugin: not installed", "Plugin(\"not installed\")"},
      {AppError::Mcp{boxed("the gateway already listens on port 47380")}, 37,
       "Mcp: the gateway already listens on port 47380", "Mcp(Inner)"},
      {AppError::Prefs{"p"}, 38, "Prefs: p", "Prefs(\"p\")"},
      {AppError::Provider{"q"}, 39, "Provider: q", "Provider(\"q\")"},
      {AppError::Unknown{""}, 40, "Unknown: ", "Unknown(\"\")"},
      {AppError::Unknown{"say \"x\""}, 40, "Unknown: say \"x\"", "Unknown(\"say \\\"x\\\"\")"},
  };
}

TEST(AppError, EveryCaseHasItsPositionTextAndPrintedForm) {
  for (const auto& c : cases()) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.error.position(), c.position);
    EXPECT_EQ(c.error.to_string(), c.text);
    EXPECT_EQ(fmt::format("{}", c.error), c.text);
    EXPECT_EQ(base::debug::form(c.error, Style::Plain), c.printed);
  }
}

TEST(AppError, PrettyFormSpreadsNestedPayloads) {
  const AppError panel = AppError::Panel{window::PanelError{window::PanelError::NoWindow{}}};
  EXPECT_EQ(base::debug::form(panel, Style::Pretty), "Panel(\n    NoWindow,\n)");
  const AppError report = AppError::DatabaseSyncReport{"patterns", DatabaseSyncStage::Merge,
                                                       "internal", UserErrorAction::ContactSupport};
  EXPECT_EQ(base::debug::form(report, Style::Pretty),
            "DatabaseSyncReport {\n"
            "    database: \"patterns\",\n"
            "    stage: Merge,\n"
            "    code: \"internal\",\n"
            "    action: ContactSupport,\n"
            "}");
}

TEST(AppError, InnerErrorsStayReachableByType) {
  const AppError error = AppError::Thumbnail{boxed("Processing: corrupt frame")};
  const auto* thumbnail = error.get_if<AppError::Thumbnail>();
  ASSERT_NE(thumbnail, nullptr);
  ASSERT_NE(thumbnail->error.get<Inner>(), nullptr);
  EXPECT_EQ(thumbnail->error.get<Inner>()->text, "Processing: corrupt frame");
  EXPECT_EQ(error.get_if<AppError::Unknown>(), nullptr);

  const AppError kit_error = AppError::ZivoVaz{kit::KitError{
      kit::KitError::Keychain{kc::KeychainError{kc::KeychainError::NotFound{"mcp.token.a"}}}}};
  const auto* zivo = kit_error.get_if<AppError::ZivoVaz>();
  ASSERT_NE(zivo, nullptr);
  ASSERT_NE(zivo->error.get_if<kit::KitError::Keychain>(), nullptr);

  const window::PanelError windows{window::PanelError::Windows{
      window::NativeWindowError{window::NativeWindowError::HwndIsInvalid{}}}};
  ASSERT_NE(windows.cause(), nullptr);
  EXPECT_EQ(windows.cause()->to_string(), "HwndIsInvalid");
  EXPECT_EQ(window::PanelError{window::PanelError::NoWindow{}}.cause(), nullptr);
}

TEST(CommandError, AFailedCommandReturnsTheTextAsAJsonString) {
  const auto value = command_error(AppError::MonitorNotFound{});
  ASSERT_TRUE(value.is_string());
  EXPECT_EQ(value.dump(), "\"MonitorNotFound\"");
  EXPECT_EQ(command_error(AppError::Unknown{"a \"b\"\n"}).dump(), "\"Unknown: a \\\"b\\\"\\n\"");
  // Errors that print the same text look the same to the front end.
  const auto from_panel = command_error(AppError::FloatWindow{window::FloatWindowError{
      window::FloatWindowError::Panel{window::PanelError{window::PanelError::NoWindow{}}}}});
  const auto from_io =
      command_error(AppError::FloatWindow{window::FloatWindowError{window::FloatWindowError::Io{
          IoError(std::make_error_code(std::errc::io_error), "NoWindow")}}});
  EXPECT_EQ(from_panel, from_io);
}

TEST(CommandError, TextThatIsNotUtf8IsRepairedNotThrown) {
  const auto value = command_error(AppError::Io{IoError({}, "bad \xff name")});
  EXPECT_EQ(value.dump(), "\"Io: bad \xef\xbf\xbd name\"");
}

}  // namespace
}  // namespace velmarin::app
