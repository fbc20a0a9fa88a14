#include "clipboard/uti/uti.hpp"

#include <cstdint>

#include "base/utf8.hpp"
#include "clipboard/fs/file_system.hpp"
#include "clipboard/uti/uti_hash.hpp"

namespace velmarin::clipboard {
namespace {

struct ExtensionEntry {
  std::string_view extension;
  std::uint16_t first;  // into kClaims
  std::uint16_t count;
};

#include "clipboard/uti/uti_table.inc"

template <std::size_t N, class Key>
int probe(const std::int16_t (&slots)[N], std::string_view key, Key key_of) {
  const std::size_t mask = N - 1;
  for (std::size_t at = detail::uti_hash(key) & mask;; at = (at + 1) & mask) {
    const int slot = slots[at];
    if (slot < 0) return -1;
    if (key_of(slot) == key) return slot;
  }
}

const UtiRecord* find_id(std::string_view key) {
  auto id_of = [](int i) { return kRecords[i].identifier; };
  int i = probe(kIdSlots1, key, id_of);
  if (i < 0) i = probe(kIdSlots2, key, id_of);
  return i < 0 ? nullptr : &kRecords[i];
}

const ExtensionEntry* find_extension(int table, std::string_view key) {
  if (table == 1) {
    const int i = probe(kExtSlots1, key, [](int k) { return kExtensions1[k].extension; });
    return i < 0 ? nullptr : &kExtensions1[i];
  }
  const int i = probe(kExtSlots2, key, [](int k) { return kExtensions2[k].extension; });
  return i < 0 ? nullptr : &kExtensions2[i];
}

bool has_ascii_capital(std::string_view s) {
  for (char c : s) {
    if (c >= 'A' && c <= 'Z') return true;
  }
  return false;
}

std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

const UtiRecord* by_extension(std::string_view extension) {
  for (int table = 1; table <= 2; ++table) {
    if (const auto* e = find_extension(table, extension)) return &kRecords[kClaims[e->first]];
  }
  return nullptr;
}

// The last normal component of a slash-separated path ("" for none, ".." stays "..").
std::string_view file_name_of(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  const auto slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (name == "." || name == "/") return {};
  return name;
}

}  // namespace

std::optional<std::string_view> UtiRecord::preferred_extension() const {
  if (!tags || !tags->extensions || tags->extensions->empty()) return std::nullopt;
  return tags->extensions->front();
}

const UtiRecord* lookup_uti(std::string_view identifier) {
  if (const auto* r = find_id(identifier)) return r;
  if (!has_ascii_capital(identifier)) return nullptr;
  return find_id(ascii_lower(identifier));
}

bool conforms_to(const UtiRecord& record, std::string_view target) {
  if (record.identifier == target) return true;
  for (const auto& a : record.ancestors) {
    if (a == target) return true;
  }
  return false;
}

bool conforms_to(const UtiRecord& record, const UtiRecord& target) {
  return conforms_to(record, target.identifier);
}

const UtiRecord* type_for_file_name(std::string_view path) {
  const std::string_view name = file_name_of(path);
  if (name.empty() || name == "..") return nullptr;
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return nullptr;
  const std::string_view extension = name.substr(dot + 1);
  if (!base::is_valid_utf8(extension)) return nullptr;
  if (const auto* r = by_extension(extension)) return r;
  if (!has_ascii_capital(extension)) return nullptr;
  return by_extension(ascii_lower(extension));
}

const UtiRecord* type_of_local_path(const std::string& path) {
  if (auto meta = fs::metadata(path, /*follow=*/false)) {
    if (meta->kind == fs::FileKind::Directory) return lookup_uti("public.directory");
    if (meta->name_surrogate()) return lookup_uti("public.symlink");
  }
  return type_for_file_name(path);
}

std::span<const UtiRecord> uti_records() { return kRecords; }
std::size_t uti_table_size(int table) { return kTableSizes[table == 1 ? 0 : 1]; }

std::span<const std::uint16_t> uti_extension_claims(int table, std::string_view extension) {
  const auto* e = find_extension(table, extension);
  if (!e) return {};
  return {kClaims + e->first, e->count};
}

std::size_t uti_extension_count(int table) {
  return table == 1 ? std::size(kExtensions1) : std::size(kExtensions2);
}

}  // namespace velmarin::clipboard
