#pragma once

// Records declared the way later code declares them, modelled on the system's own records;
// the tests read and write them on every path.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "base/record/record.hpp"

namespace velmarin::record::testing {

// ---- unit enums ---------------------------------------------------------------------------

enum class LinkCommand { QuickInput, QuickAction, Settings, Install, Unknown };
enum class LinkResult { Opened, Invalid, Off };
enum class CaptureSource { Clipboard };
enum class Side { Both, Left, Right };
enum class HashAlgo { Blake3, Sha256 };

constexpr auto json_form(tag<LinkCommand>) {
  return unit_enum<LinkCommand>(
      "LinkCommand", unit(LinkCommand::QuickInput, "quick_input"),
      unit(LinkCommand::QuickAction, "quick_action"), unit(LinkCommand::Settings, "settings"),
      unit(LinkCommand::Install, "install"), unit(LinkCommand::Unknown, "unknown"));
}
constexpr auto json_form(tag<LinkResult>) {
  return unit_enum<LinkResult>("LinkResult", unit(LinkResult::Opened, "opened"),
                               unit(LinkResult::Invalid, "invalid"), unit(LinkResult::Off, "off"));
}
constexpr auto json_form(tag<CaptureSource>) {
  return unit_enum<CaptureSource>("CaptureSource", unit(CaptureSource::Clipboard, "clipboard"));
}
constexpr auto json_form(tag<Side>) {
  return unit_enum<Side>("Side", unit(Side::Both, "both"), unit(Side::Left, "left"),
                         unit(Side::Right, "right"));
}
constexpr auto json_form(tag<HashAlgo>) {
  return unit_enum<HashAlgo>("HashAlgo", unit(HashAlgo::Blake3, "blake3"),
                             unit(HashAlgo::Sha256, "sha256"));
}

// ---- records ------------------------------------------------------------------------------

struct LinkRecord {
  std::uint64_t at_ms = 0;
  LinkCommand command{};
  LinkResult result{};
  std::optional<std::string> sender;
  friend bool operator==(const LinkRecord&, const LinkRecord&) = default;
};
constexpr auto json_form(tag<LinkRecord>) {
  return record_form<LinkRecord>(
      "LinkRecord", field("at_ms", &LinkRecord::at_ms), field("command", &LinkRecord::command),
      field("result", &LinkRecord::result), field("sender", &LinkRecord::sender));
}

struct RecentFunction {
  std::string program;
  std::string function;
  std::string uti;
  std::vector<std::string> kinds;
  friend bool operator==(const RecentFunction&, const RecentFunction&) = default;
};
constexpr auto json_form(tag<RecentFunction>) {
  return record_form<RecentFunction>("RecentFunction", field("program", &RecentFunction::program),
                                     field("function", &RecentFunction::function),
                                     field("uti", &RecentFunction::uti),
                                     field("kinds", &RecentFunction::kinds).or_default());
}

struct TimeOfDay {
  std::uint8_t hour = 0;
  std::uint8_t minute = 0;
  friend bool operator==(const TimeOfDay&, const TimeOfDay&) = default;
};
constexpr auto json_form(tag<TimeOfDay>) {
  return record_form<TimeOfDay>("TimeOfDay", field("hour", &TimeOfDay::hour),
                                field("minute", &TimeOfDay::minute))
      .refuse_unknown();
}

// Every scalar width and the remaining field rules.
struct Numbers {
  std::uint8_t u8 = 0;
  std::uint16_t u16 = 0;
  std::uint32_t u32 = 0;
  std::uint64_t u64 = 0;
  std::int32_t i32 = 0;
  std::int64_t i64 = 0;
  double f64 = 0;
  char32_t ch = U'a';
  bool flag = false;
  friend bool operator==(const Numbers&, const Numbers&) = default;
};
constexpr auto json_form(tag<Numbers>) {
  return record_form<Numbers>(
      "Numbers", field("u8", &Numbers::u8).or_default(), field("u16", &Numbers::u16).or_default(),
      field("u32", &Numbers::u32).or_default(), field("u64", &Numbers::u64).or_default(),
      field("i32", &Numbers::i32).or_default(), field("i64", &Numbers::i64).or_default(),
      field("f64", &Numbers::f64).or_default(), field("ch", &Numbers::ch).defaults_to(U'a'),
      field("flag", &Numbers::flag).or_default());
}

// A 32-bit float and a count named "usize" in messages.
struct Cell {
  float width = 0;
  std::size_t index = 0;
  friend bool operator==(const Cell&, const Cell&) = default;
};
constexpr auto json_form(tag<Cell>) {
  return record_form<Cell>("Cell", field("width", &Cell::width).or_default(),
                           field("index", &Cell::index).with(Usize{}).or_default());
}

// ---- externally tagged enums with data ----------------------------------------------------

struct UnixPath {
  std::string inner;
  friend bool operator==(const UnixPath&, const UnixPath&) = default;
};
struct WindowsPath {
  std::string inner;
  friend bool operator==(const WindowsPath&, const WindowsPath&) = default;
};
using OsPath = std::variant<UnixPath, WindowsPath>;
constexpr auto json_form(tag<OsPath>) {
  return external_enum<OsPath>(
      "OsPath",
      struct_variant<UnixPath>("Unix", "unix", field("inner", &UnixPath::inner))
          .reads("Unix", "unix"),
      struct_variant<WindowsPath>("Windows", "windows", field("inner", &WindowsPath::inner))
          .reads("Windows", "windows"));
}

enum class FileType { Unknown, File, Directory, Symlink };
constexpr auto json_form(tag<FileType>) {
  return unit_enum<FileType>("FileType", unit(FileType::Unknown, "unknown"),
                             unit(FileType::File, "file"), unit(FileType::Directory, "directory"),
                             unit(FileType::Symlink, "symlink"));
}

struct ClipFileRef {
  std::string id;
  OsPath path;
  FileType type{};
  std::uint64_t size = 0;
  friend bool operator==(const ClipFileRef&, const ClipFileRef&) = default;
};
constexpr auto json_form(tag<ClipFileRef>) {
  return record_form<ClipFileRef>(
      "ClipFileRef", field("id", &ClipFileRef::id), field("path", &ClipFileRef::path),
      field("type", &ClipFileRef::type), field("size", &ClipFileRef::size));
}

struct InMemory {
  std::vector<std::uint8_t> bytes;
  friend bool operator==(const InMemory&, const InMemory&) = default;
};
struct OnDisk {
  ClipFileRef file;
  friend bool operator==(const OnDisk&, const OnDisk&) = default;
};
using ClipDataStorage = std::variant<InMemory, OnDisk>;
constexpr auto json_form(tag<ClipDataStorage>) {
  return external_enum<ClipDataStorage>(
      "ClipDataStorage",
      newtype_variant("InMemory", "in_memory", &InMemory::bytes).reads("InMemory", "in_memory"),
      newtype_variant("OnDisk", "on_disk", &OnDisk::file).reads("OnDisk", "on_disk"));
}

struct ClipMacOSApp {
  std::string name;
  std::string bundle_id;
  std::string identifier;
  friend bool operator==(const ClipMacOSApp&, const ClipMacOSApp&) = default;
};
constexpr auto json_form(tag<ClipMacOSApp>) {
  return record_form<ClipMacOSApp>("ClipMacOSApp", field("name", &ClipMacOSApp::name),
                                   field("bundle_id", &ClipMacOSApp::bundle_id),
                                   field("identifier", &ClipMacOSApp::identifier));
}

struct ClipWindowsApp {
  std::string product_name;
  std::string company_name;
  std::optional<std::string> file_description;
  std::string identifier;
  friend bool operator==(const ClipWindowsApp&, const ClipWindowsApp&) = default;
};
constexpr auto json_form(tag<ClipWindowsApp>) {
  return record_form<ClipWindowsApp>("ClipWindowsApp",
                                     field("product_name", &ClipWindowsApp::product_name),
                                     field("company_name", &ClipWindowsApp::company_name),
                                     field("file_description", &ClipWindowsApp::file_description),
                                     field("identifier", &ClipWindowsApp::identifier));
}

struct MacOSApp {
  ClipMacOSApp info;
  std::optional<ClipDataStorage> icon;
  friend bool operator==(const MacOSApp&, const MacOSApp&) = default;
};
struct WindowsApp {
  ClipWindowsApp info;
  std::optional<ClipDataStorage> icon;
  friend bool operator==(const WindowsApp&, const WindowsApp&) = default;
};
using ClipApp = std::variant<MacOSApp, WindowsApp>;
constexpr auto json_form(tag<ClipApp>) {
  return external_enum<ClipApp>(
      "ClipApp",
      struct_variant<MacOSApp>("MacOS", "macos", field("info", &MacOSApp::info),
                               field("icon", &MacOSApp::icon))
          .reads("MacOS", "macOS", "macos"),
      struct_variant<WindowsApp>("Windows", "windows", field("info", &WindowsApp::info),
                                 field("icon", &WindowsApp::icon))
          .reads("Windows", "windows"));
}

// Command-argument shapes (value tree).
struct Anonymous {
  friend bool operator==(const Anonymous&, const Anonymous&) = default;
};
struct BasicAuth {
  std::string username;
  std::string password;
  friend bool operator==(const BasicAuth&, const BasicAuth&) = default;
};
constexpr auto json_form(tag<BasicAuth>) {
  return record_form<BasicAuth>("BasicAuth", field("username", &BasicAuth::username),
                                field("password", &BasicAuth::password));
}
struct Basic {
  BasicAuth auth;
  friend bool operator==(const Basic&, const Basic&) = default;
};
struct Named {
  std::string zone;
  friend bool operator==(const Named&, const Named&) = default;
};
using WebToken = std::variant<Anonymous, Basic, Named>;
constexpr auto json_form(tag<WebToken>) {
  return external_enum<WebToken>(
      "WebToken", unit_variant<Anonymous>("Anonymous", "anonymous"),
      struct_variant<Basic>("Basic", "basic", field("auth", &Basic::auth)),
      newtype_variant("Named", "named", &Named::zone));
}

// A catch-all: any other name is kept as text.
struct Active {
  friend bool operator==(const Active&, const Active&) = default;
};
struct Withdrawn {
  friend bool operator==(const Withdrawn&, const Withdrawn&) = default;
};
struct OtherStatus {
  std::string text;
  friend bool operator==(const OtherStatus&, const OtherStatus&) = default;
};
using ReleaseStatus = std::variant<Active, Withdrawn, OtherStatus>;
constexpr auto json_form(tag<ReleaseStatus>) {
  return external_enum<ReleaseStatus>("ReleaseStatus", unit_variant<Active>("Active", "active"),
                                      unit_variant<Withdrawn>("Withdrawn", "withdrawn"),
                                      other_variant("Other", &OtherStatus::text));
}

// ---- internally and adjacently tagged -----------------------------------------------------

struct Once {
  std::uint64_t at_ms = 0;
  friend bool operator==(const Once&, const Once&) = default;
};
struct Every {
  std::uint64_t every_ms = 0;
  std::optional<TimeOfDay> at;
  friend bool operator==(const Every&, const Every&) = default;
};
struct Manual {
  friend bool operator==(const Manual&, const Manual&) = default;
};
using Trigger = std::variant<Once, Every, Manual>;
constexpr auto json_form(tag<Trigger>) {
  return internal_enum<Trigger>(
      "Trigger", "type",
      struct_variant<Once>("Once", "once", field("at_ms", &Once::at_ms)).refuse_unknown(),
      struct_variant<Every>("Every", "every", field("every_ms", &Every::every_ms),
                            field("at", &Every::at))
          .refuse_unknown(),
      unit_variant<Manual>("Manual", "manual"));
}

// A unit variant that ignores whatever follows its name in the array form.
struct GlobalScope {
  friend bool operator==(const GlobalScope&, const GlobalScope&) = default;
};
struct PluginScope {
  std::string plugin;
  friend bool operator==(const PluginScope&, const PluginScope&) = default;
};
using SettingsScope = std::variant<GlobalScope, PluginScope>;
constexpr auto json_form(tag<SettingsScope>) {
  return internal_enum<SettingsScope>(
      "SettingsScope", "scope", unit_variant<GlobalScope>("Global", "global").ignores_rest(),
      struct_variant<PluginScope>("Plugin", "plugin", field("plugin", &PluginScope::plugin)));
}

struct Computed {
  HashAlgo algo{};
  std::string hex;
  friend bool operator==(const Computed&, const Computed&) = default;
};
constexpr auto json_form(tag<Computed>) {
  return record_form<Computed>("Computed", field("algo", &Computed::algo),
                               field("hex", &Computed::hex));
}
struct UnknownHash {
  friend bool operator==(const UnknownHash&, const UnknownHash&) = default;
};
struct EncryptedWith {
  std::array<std::uint8_t, 16> nonce_prefix{};
  friend bool operator==(const EncryptedWith&, const EncryptedWith&) = default;
};
using Encryption = std::variant<UnknownHash, EncryptedWith>;
constexpr auto json_form(tag<Encryption>) {
  return internal_enum<Encryption>(
      "Encryption", "mode", unit_variant<UnknownHash>("None", "none"),
      struct_variant<EncryptedWith>("XChaCha20Poly1305", "x_cha_cha20_poly1305",
                                    field("nonce_prefix", &EncryptedWith::nonce_prefix)));
}
using ContentHash = std::variant<UnknownHash, Computed>;
constexpr auto json_form(tag<ContentHash>) {
  return internal_enum<ContentHash>("ContentHash", "kind",
                                    unit_variant<UnknownHash>("Unknown", "unknown"),
                                    newtype_variant<Computed>("Computed", "computed"));
}

struct TransferEnd {
  std::string transfer_id;
  std::uint64_t total = 0;
  friend bool operator==(const TransferEnd&, const TransferEnd&) = default;
};
constexpr auto json_form(tag<TransferEnd>) {
  return record_form<TransferEnd>("TransferEnd", field("transfer_id", &TransferEnd::transfer_id),
                                  field("total", &TransferEnd::total));
}
struct Ping {
  friend bool operator==(const Ping&, const Ping&) = default;
};
using ControlMessage = std::variant<TransferEnd, Ping>;
constexpr auto json_form(tag<ControlMessage>) {
  return adjacent_enum<ControlMessage>("ControlMessage", "event", "value",
                                       newtype_variant<TransferEnd>("End", "end"),
                                       unit_variant<Ping>("Ping", "ping"));
}

// ---- untagged and tolerant ----------------------------------------------------------------

// The older stored form of data storage: {"data": [bytes]} or {"file": "path"}.
struct LegacyData {
  std::vector<std::uint8_t> data;
  friend bool operator==(const LegacyData&, const LegacyData&) = default;
};
constexpr auto json_form(tag<LegacyData>) {
  return record_form<LegacyData>("LegacyData", field("data", &LegacyData::data));
}
using StorageCompat = std::variant<ClipDataStorage, LegacyData>;
constexpr auto json_form(tag<StorageCompat>) {
  return untagged_enum<StorageCompat>("ClipDataStorageCompat");
}

struct Highlight {
  std::string icon;
  std::string title;
  std::optional<std::vector<std::string>> platforms;
  friend bool operator==(const Highlight&, const Highlight&) = default;
};
constexpr auto json_form(tag<Highlight>) {
  return record_form<Highlight>("ReleaseHighlight", field("icon", &Highlight::icon).or_default(),
                                field("title", &Highlight::title),
                                field("platforms", &Highlight::platforms));
}
struct Notes {
  std::string title;
  std::vector<Maybe<Highlight>> highlights;
  ReleaseStatus status = Active{};
  friend bool operator==(const Notes&, const Notes&) = default;
};
constexpr auto json_form(tag<Notes>) {
  return record_form<Notes>(
      "ReleaseNotes", field("title", &Notes::title),
      field("highlights", &Notes::highlights).or_default(),
      field("status", &Notes::status).defaults_to([] { return ReleaseStatus(Active{}); }));
}

// ---- collections ------------------------------------------------------------------------

// Pixel sizes as object keys in ascending numeric order; a set held in declaration order.
struct IconSet {
  std::map<std::uint32_t, std::string> png;
  std::set<Side> sides;
  friend bool operator==(const IconSet&, const IconSet&) = default;
};
constexpr auto json_form(tag<IconSet>) {
  return record_form<IconSet>("IconSet", field("png", &IconSet::png).or_default(),
                              field("sides", &IconSet::sides).or_default());
}

// A defaulted field between required ones: its position still counts in length messages.
struct ItemFilter {
  Side scope = Side::Both;
  std::vector<std::string> preview_types;
  std::string source_app = "any";
  std::optional<TimeOfDay> time_range;
  std::optional<std::uint64_t> min_bytes;
  bool exclude_protected = false;
  friend bool operator==(const ItemFilter&, const ItemFilter&) = default;
};
constexpr auto json_form(tag<ItemFilter>) {
  return record_form<ItemFilter>("ItemFilter", field("scope", &ItemFilter::scope),
                                 field("preview_types", &ItemFilter::preview_types),
                                 field("source_app", &ItemFilter::source_app).defaults_to("any"),
                                 field("time_range", &ItemFilter::time_range),
                                 field("min_bytes", &ItemFilter::min_bytes),
                                 field("exclude_protected", &ItemFilter::exclude_protected));
}

// ---- a settings file: read key by key, never failing on a value ---------------------------

enum class Appearance { System, Light, Dark };
constexpr auto json_form(tag<Appearance>) {
  return unit_enum<Appearance>("AppearancePreference", unit(Appearance::System, "system"),
                               unit(Appearance::Light, "light"), unit(Appearance::Dark, "dark"));
}

struct Settings {
  Appearance appearance = Appearance::System;
  std::set<std::string> sources;
  std::map<std::string, bool> overrides;
  bool copy_sound = true;
  std::optional<bool> echo_guard;
  std::uint64_t threshold_ms = 500;
  Side double_tap_side = Side::Left;
  std::vector<LinkRecord> links;
  std::optional<double> ratio;
  std::uint16_t port = 47380;
  std::optional<TimeOfDay> quiet_from;
  friend bool operator==(const Settings&, const Settings&) = default;
};
constexpr auto json_form(tag<Settings>) {
  return record_form<Settings>(
      "AppPreferences",
      field("appearance_preference", &Settings::appearance)
          .defaults_to(Appearance::System)
          .lenient(Appearance::System),
      field("source_enabled", &Settings::sources).or_default().lenient([] {
        return std::set<std::string>{};
      }),
      field("quick_copy_overrides", &Settings::overrides).or_default().lenient([] {
        return std::map<std::string, bool>{};
      }),
      field("copy_sound", &Settings::copy_sound).defaults_to(true).lenient(false),
      field("echo_guard_enabled", &Settings::echo_guard).skip_if_absent().lenient([] {
        return std::optional<bool>{};
      }),
      field("long_press_threshold_ms", &Settings::threshold_ms)
          .defaults_to(std::uint64_t{500})
          .lenient(std::uint64_t{0}),
      field("quick_action_double_tap_side", &Settings::double_tap_side)
          .defaults_to(Side::Left)
          .lenient(Side::Both),
      field("link_records", &Settings::links).or_default().lenient([] {
        return std::vector<LinkRecord>{};
      }),
      field("quick_input_edge_panel_ratio", &Settings::ratio).skip_if_absent().lenient([] {
        return std::optional<double>{};
      }),
      field("mcp_port", &Settings::port)
          .defaults_to(std::uint16_t{47380})
          .lenient(std::uint16_t{0}),
      field("quiet_from", &Settings::quiet_from).skip_if_absent().lenient([] {
        return std::optional<TimeOfDay>{};
      }));
}

}  // namespace velmarin::record::testing
