#include "plugin/core/uti.hpp"

#include <algorithm>
#include <string>

namespace velmarin::plugin {
namespace {

#include "plugin/core/uti_table.inc"

const UtiRecord* find_exact(std::string_view identifier) {
  const auto end = std::end(kUtiRecords);
  auto it =
      std::lower_bound(std::begin(kUtiRecords), end, identifier,
                       [](const UtiRecord& r, std::string_view id) { return r.identifier < id; });
  return it != end && it->identifier == identifier ? &*it : nullptr;
}

}  // namespace

namespace uti {

std::span<const UtiRecord> table() { return kUtiRecords; }

const UtiRecord* lookup(std::string_view identifier) {
  if (const auto* r = find_exact(identifier)) return r;
  if (std::none_of(identifier.begin(), identifier.end(),
                   [](char c) { return c >= 'A' && c <= 'Z'; })) {
    return nullptr;
  }
  std::string lowered(identifier);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return find_exact(lowered);
}

const UtiRecord& record_or_data(std::string_view identifier) {
  if (const auto* r = lookup(identifier)) return *r;
  return *find_exact("public.data");
}

bool conforms_to(std::string_view identifier, const UtiRecord& target) {
  const UtiRecord& record = record_or_data(identifier);
  if (record == target) return true;
  return std::find(record.ancestors.begin(), record.ancestors.end(), target.identifier) !=
         record.ancestors.end();
}

bool conforms_to(std::string_view identifier, std::string_view target_identifier) {
  const auto* target = lookup(target_identifier);
  return target && conforms_to(identifier, *target);
}

}  // namespace uti
}  // namespace velmarin::plugin
