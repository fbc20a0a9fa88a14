#pragma once

// The program's table of uniform type identifiers: two identifier tables searched in turn,
// ancestor lists, and two extension tables, all built into the program. Records live for the
// whole run; a lookup answers a pointer to one, or nullptr.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace velmarin::clipboard {

struct UtiTags {
  std::optional<std::span<const std::string_view>> extensions;  // preferred first
  std::optional<std::span<const std::string_view>> mime_types;  // preferred first
};

struct UtiRecord {
  std::string_view identifier;
  std::optional<std::span<const std::string_view>> conforms_to;  // direct parents
  std::optional<UtiTags> tags;
  std::optional<std::string_view> description;
  // The parents, their parents and so on, depth first in declaration order, repeats kept.
  std::span<const std::string_view> ancestors;

  // The first listed filename extension, if any.
  std::optional<std::string_view> preferred_extension() const;
};

// The record of a type id: exact, then (when the id holds ASCII capitals) in lower case.
const UtiRecord* lookup_uti(std::string_view identifier);

// Whether `record` is `target` or has it among its ancestors.
bool conforms_to(const UtiRecord& record, const UtiRecord& target);
bool conforms_to(const UtiRecord& record, std::string_view target_identifier);

// The type a file name's extension gives (the first type listed for it), without looking at
// the file: nothing for a name without extension, a leading-dot name or "..".
const UtiRecord* type_for_file_name(std::string_view path);

// The type of a local path: "public.directory" for a folder, "public.symlink" for a
// symbolic link (metadata read without following links); else as type_for_file_name.
const UtiRecord* type_of_local_path(const std::string& path);

// The tables in search order, for tests and the family lists.
std::span<const UtiRecord> uti_records();
std::size_t uti_table_size(int table);  // 1 or 2
// The types that claim an extension in one extension table (1 or 2), exactly as written.
std::span<const std::uint16_t> uti_extension_claims(int table, std::string_view extension);
std::size_t uti_extension_count(int table);

}  // namespace velmarin::clipboard
