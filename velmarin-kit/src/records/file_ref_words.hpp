#pragma once

// The words inside a clip's file reference: its entry kind (`type`) and the style key of its
// stored path. Both are written in lower case; reading also takes the word with a capital
// first letter ("File", "file"), and nothing else.

#include <cstdint>
#include <span>
#include <string_view>

#include "base/record/record.hpp"

namespace velmarin::kit::file {

enum class FileEntryKind : std::uint8_t { Unknown, File, Directory, Symlink };

enum class PathStyle : std::uint8_t { Unix, Windows };

record::Result<FileEntryKind> entry_kind_from_str(std::string_view word);
record::Result<FileEntryKind> entry_kind_from_bytes(std::span<const std::uint8_t> word);
std::string_view entry_kind_word(FileEntryKind kind);

record::Result<PathStyle> path_style_from_str(std::string_view word);
record::Result<PathStyle> path_style_from_bytes(std::span<const std::uint8_t> word);
std::string_view path_style_word(PathStyle style);

namespace detail {

constexpr auto entry_kind_words() {
  using namespace record;
  return unit_enum<FileEntryKind>(
      "FileEntryKind", unit(FileEntryKind::Unknown, "unknown").reads("Unknown", "unknown"),
      unit(FileEntryKind::File, "file").reads("File", "file"),
      unit(FileEntryKind::Directory, "directory").reads("Directory", "directory"),
      unit(FileEntryKind::Symlink, "symlink").reads("Symlink", "symlink"));
}

// A buffered value may also give the kind by its position, 0 to 3.
class EntryKindForm {
 public:
  using Words = decltype(entry_kind_words());

  constexpr EntryKindForm() : words_(entry_kind_words()) {}

  std::string_view name() const noexcept { return words_.name(); }
  const auto& accepted_names() const noexcept { return words_.accepted_names(); }
  std::optional<FileEntryKind> parse(std::string_view word) const { return words_.parse(word); }
  std::string_view name_of(FileEntryKind kind) const { return words_.name_of(kind); }

  record::Result<void> read(record::Source& s, FileEntryKind& out) const;
  record::WriteResult write(record::Writer& w, FileEntryKind kind) const {
    return words_.write(w, kind);
  }

 private:
  Words words_;
};

}  // namespace detail

constexpr detail::EntryKindForm json_form(record::tag<FileEntryKind>) { return {}; }

constexpr auto json_form(record::tag<PathStyle>) {
  using namespace record;
  return unit_enum<PathStyle>("PathStyle", unit(PathStyle::Unix, "unix").reads("Unix", "unix"),
                              unit(PathStyle::Windows, "windows").reads("Windows", "windows"));
}

}  // namespace velmarin::kit::file
