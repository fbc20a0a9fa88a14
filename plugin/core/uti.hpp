#pragma once

// The built-in table of uniform type identifiers: lookup (with one retry in lower case) and
// conformance. An identifier the table does not hold counts as "public.data".

#include <optional>
#include <span>
#include <string_view>

namespace velmarin::plugin {

struct UtiRecord {
  std::string_view identifier;
  std::span<const std::string_view> conforms_to;  // direct parents in order
  bool has_tags = false;
  std::span<const std::string_view> extensions;
  std::span<const std::string_view> mime_types;
  std::optional<std::string_view> description;
  // For each parent in order: the parent, then its own ancestors (repeats kept).
  std::span<const std::string_view> ancestors;
};

// Rows are unique by identifier, so a row is its identifier.
inline bool operator==(const UtiRecord& a, const UtiRecord& b) {
  return a.identifier == b.identifier;
}

namespace uti {

// Exact lookup; when that fails and the text holds an ASCII capital, a lowered copy.
const UtiRecord* lookup(std::string_view identifier);
// The record of an identifier, "public.data" for unknown ones.
const UtiRecord& record_or_data(std::string_view identifier);
// Whether data of this identifier is the target or descends from it.
bool conforms_to(std::string_view identifier, const UtiRecord& target);
bool conforms_to(std::string_view identifier, std::string_view target_identifier);

std::span<const UtiRecord> table();

}  // namespace uti
}  // namespace velmarin::plugin
