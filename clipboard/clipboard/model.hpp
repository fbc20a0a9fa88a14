#pragma once

// The platform-neutral model of clipboard content: a ClipContent holds items, an item holds
// typed entries, an entry holds data (in memory or in a file) or names a file of the user's
// file system. Each record's JSON form is declared beside it, fields in declaration order.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/record/record.hpp"

namespace velmarin::clipboard {

// What a path named when a file reference was made.
enum class ClipFileType : std::uint8_t { Unknown, File, Directory, Symlink };

// The kind of system that wrote a path.
enum class OsPathKind : std::uint8_t { Unix, Windows };

// The kind of system this build runs on: file-system paths carry it.
inline constexpr OsPathKind kNativePathKind = OsPathKind::Unix;

struct UnixPath {
  std::string text;
  friend bool operator==(const UnixPath&, const UnixPath&) = default;
};
struct WindowsPath {
  std::string text;
  friend bool operator==(const WindowsPath&, const WindowsPath&) = default;
};
using OsPath = std::variant<UnixPath, WindowsPath>;

OsPath make_os_path(OsPathKind kind, std::string text);
const std::string& os_path_text(const OsPath& path);
OsPathKind os_path_kind(const OsPath& path);

struct ClipFileId {
  std::string query;  // a file fingerprint, or "local-ref:v1:" and 64 hex digits
  friend bool operator==(const ClipFileId&, const ClipFileId&) = default;
};

struct ClipFileRef {
  ClipFileId id;
  OsPath path;
  ClipFileType type = ClipFileType::Unknown;
  std::uint64_t size = 0;
  friend bool operator==(const ClipFileRef&, const ClipFileRef&) = default;
};

struct ClipFileAsset {
  ClipFileRef reference;           // where the file was when the content was taken
  std::optional<ClipFileRef> file; // the program's own copy, when it keeps one
  friend bool operator==(const ClipFileAsset&, const ClipFileAsset&) = default;
};

struct ClipDescriptor {
  std::string type;  // a uniform type id, exactly as received
  friend bool operator==(const ClipDescriptor&, const ClipDescriptor&) = default;
};

struct InMemory {
  std::vector<std::uint8_t> bytes;
  friend bool operator==(const InMemory&, const InMemory&) = default;
};
struct OnDisk {
  ClipFileAsset asset;
  friend bool operator==(const OnDisk&, const OnDisk&) = default;
};
using ClipDataStorage = std::variant<InMemory, OnDisk>;

struct ClipData {
  ClipDescriptor descriptor;
  ClipDataStorage storage;
  friend bool operator==(const ClipData&, const ClipData&) = default;
};

struct ClipFile {
  ClipDescriptor descriptor;
  ClipFileAsset asset;
  friend bool operator==(const ClipFile&, const ClipFile&) = default;
};

using ClipEntry = std::variant<ClipData, ClipFile>;

const ClipDescriptor& descriptor_of(const ClipEntry& entry);

struct ClipItem {
  std::vector<ClipEntry> entries;
  friend bool operator==(const ClipItem&, const ClipItem&) = default;
};

struct ClipContent {
  std::vector<ClipItem> items;
  std::uint64_t change_time = 0;   // Unix milliseconds
  std::uint64_t change_count = 0;  // the clipboard sequence number after a read
  std::optional<std::uint32_t> types;  // capture marks: bits 3, 4 and 5
  std::optional<std::string> source_language;
  friend bool operator==(const ClipContent&, const ClipContent&) = default;
};

// ---- JSON forms -------------------------------------------------------------------------

namespace detail {

constexpr auto file_type_words() {
  using namespace record;
  return unit_enum<ClipFileType>(
      "FileEntryKind", unit(ClipFileType::Unknown, "unknown").reads("Unknown", "unknown"),
      unit(ClipFileType::File, "file").reads("File", "file"),
      unit(ClipFileType::Directory, "directory").reads("Directory", "directory"),
      unit(ClipFileType::Symlink, "symlink").reads("Symlink", "symlink"));
}

// The words, and on a buffered value also the position 0 to 3.
class FileTypeForm {
 public:
  using Words = decltype(file_type_words());
  constexpr FileTypeForm() : words_(file_type_words()) {}
  std::string_view name() const noexcept { return words_.name(); }
  const auto& accepted_names() const noexcept { return words_.accepted_names(); }
  std::optional<ClipFileType> parse(std::string_view word) const { return words_.parse(word); }
  std::string_view name_of(ClipFileType type) const { return words_.name_of(type); }
  record::Result<void> read(record::Source& s, ClipFileType& out) const;
  record::WriteResult write(record::Writer& w, ClipFileType type) const {
    return words_.write(w, type);
  }

 private:
  Words words_;
};

}  // namespace detail

constexpr detail::FileTypeForm json_form(record::tag<ClipFileType>) { return {}; }

constexpr auto json_form(record::tag<OsPathKind>) {
  using namespace record;
  return unit_enum<OsPathKind>("PathStyle", unit(OsPathKind::Unix, "unix").reads("Unix", "unix"),
                               unit(OsPathKind::Windows, "windows").reads("Windows", "windows"));
}

// A stored word of either enumeration: every accepted word reads, anything else fails with the
// unknown-variant text listing them (bytes that are not UTF-8 shown repaired).
record::Result<ClipFileType> file_type_from_word(std::string_view word);
record::Result<ClipFileType> file_type_from_bytes(std::span<const std::uint8_t> word);
std::string_view file_type_word(ClipFileType type);
record::Result<OsPathKind> path_kind_from_word(std::string_view word);
record::Result<OsPathKind> path_kind_from_bytes(std::span<const std::uint8_t> word);
std::string_view path_kind_word(OsPathKind kind);

constexpr auto json_form(record::tag<OsPath>) {
  using namespace record;
  return external_enum<OsPath>(
      "OsPath", newtype_variant("Unix", "unix", &UnixPath::text).reads("Unix", "unix"),
      newtype_variant("Windows", "windows", &WindowsPath::text).reads("Windows", "windows"));
}

constexpr auto json_form(record::tag<ClipFileId>) {
  using namespace record;
  return record_form<ClipFileId>("ClipFileId", field("query", &ClipFileId::query));
}

constexpr auto json_form(record::tag<ClipFileRef>) {
  using namespace record;
  return record_form<ClipFileRef>("ClipFileRef", field("id", &ClipFileRef::id),
                                  field("path", &ClipFileRef::path),
                                  field("type", &ClipFileRef::type),
                                  field("size", &ClipFileRef::size));
}

constexpr auto json_form(record::tag<ClipFileAsset>) {
  using namespace record;
  return record_form<ClipFileAsset>("ClipFileAsset",
                                    field("reference", &ClipFileAsset::reference),
                                    field("file", &ClipFileAsset::file));
}

constexpr auto json_form(record::tag<ClipDescriptor>) {
  using namespace record;
  return record_form<ClipDescriptor>("ClipDescriptor", field("type", &ClipDescriptor::type));
}

constexpr auto json_form(record::tag<ClipDataStorage>) {
  using namespace record;
  return external_enum<ClipDataStorage>(
      "ClipDataStorage", newtype_variant("InMemory", "in_memory", &InMemory::bytes),
      newtype_variant("OnDisk", "on_disk", &OnDisk::asset));
}

constexpr auto json_form(record::tag<ClipData>) {
  using namespace record;
  return record_form<ClipData>("ClipData", field("descriptor", &ClipData::descriptor),
                               field("storage", &ClipData::storage));
}

constexpr auto json_form(record::tag<ClipFile>) {
  using namespace record;
  return record_form<ClipFile>("ClipFile", field("descriptor", &ClipFile::descriptor),
                               field("asset", &ClipFile::asset));
}

constexpr auto json_form(record::tag<ClipEntry>) {
  using namespace record;
  return external_enum<ClipEntry>("ClipEntry", newtype_variant<ClipData>("Data", "data"),
                                  newtype_variant<ClipFile>("File", "file"));
}

constexpr auto json_form(record::tag<ClipItem>) {
  using namespace record;
  return record_form<ClipItem>("ClipItem", field("entries", &ClipItem::entries));
}

constexpr auto json_form(record::tag<ClipContent>) {
  using namespace record;
  return record_form<ClipContent>(
      "ClipContent", field("items", &ClipContent::items),
      field("change_time", &ClipContent::change_time),
      field("change_count", &ClipContent::change_count),
      field("types", &ClipContent::types).or_default().skip_if_absent(),
      field("source_language", &ClipContent::source_language).or_default().skip_if_absent());
}

// ---- constructors and queries -----------------------------------------------------------

inline constexpr std::string_view kPlainTextType = "public.utf8-plain-text";
inline constexpr std::string_view kHtmlType = "public.html";
inline constexpr std::string_view kFileUrlType = "public.file-url";
// The program's private marker: the content id of what it wrote.
inline constexpr std::string_view kContentIdType = "app.velmarin.content.id";

// Unix milliseconds of the system's precise wall clock.
std::uint64_t now_millis();

ClipContent content_from_item(ClipItem item);
ClipContent content_with_items(std::vector<ClipItem> items, std::uint64_t change_count,
                               std::optional<std::uint32_t> types);
ClipData text_entry(std::string_view text);
ClipData html_entry(std::string_view html);
ClipContent text_content(std::string_view text);

bool is_video_type(std::string_view type_id);
std::optional<std::string> entry_file_name(const ClipData& data);
// The last component of the path text by its kind's separator, or nothing.
std::optional<std::string_view> path_file_name(const OsPath& path);
std::optional<std::string_view> path_file_name(OsPathKind kind, std::string_view text);

}  // namespace velmarin::clipboard
