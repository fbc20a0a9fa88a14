#include "clipboard/clipboard/identities.hpp"

#include <blake3.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <map>

#include "base/utf8.hpp"
#include "clipboard/clipboard/blank.hpp"
#include "clipboard/fs/file_system.hpp"
#include "third_party/blake3/blake3_hash.hpp"

namespace velmarin::clipboard {
namespace {

constexpr std::size_t kChunk = 8 * 1024;

std::string hex_of(const std::uint8_t* bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out(64, '0');
  for (std::size_t i = 0; i < 32; ++i) {
    out[2 * i] = kDigits[bytes[i] >> 4];
    out[2 * i + 1] = kDigits[bytes[i] & 0x0F];
  }
  return out;
}

// The whole file through one hasher, 8 KiB at a time.
std::optional<std::string> hash_file(const std::string& path) {
  auto file = fs::FileReader::open(path);
  if (!file) return std::nullopt;
  blake3::Hasher hasher;
  std::array<std::uint8_t, kChunk> buf;
  for (;;) {
    auto n = file->read(buf);
    if (!n) return std::nullopt;
    if (*n == 0) break;
    hasher.update(std::span<const std::uint8_t>(buf.data(), *n));
  }
  return blake3::to_hex(hasher.finalize());
}

std::string join_hash(const std::vector<std::string>& parts) {
  std::string joined;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) joined += '|';
    joined += parts[i];
  }
  return blake3_hex(joined);
}

std::string item_hash(const ClipItem& item) {
  std::vector<std::string> keys;
  for (const auto& e : item.entries) {
    if (descriptor_of(e).type == kContentIdType) continue;
    keys.push_back(entry_key(e));
  }
  return join_hash(keys);
}

void put_u64_le(blake3::Hasher& h, std::uint64_t v) {
  std::array<std::uint8_t, 8> b;
  for (int i = 0; i < 8; ++i) b[i] = static_cast<std::uint8_t>(v >> (8 * i));
  h.update(b);
}

base::IoError invalid_input(const char* text) {
  return base::IoError(std::make_error_code(std::errc::invalid_argument), text);
}

// The last normal component of a slash-separated path; none for "..", "/" or "".
std::optional<std::string_view> last_component(std::string_view path) {
  std::optional<std::string_view> last;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string_view part = path.substr(start, end - start);
    if (!part.empty() && part != ".") last = part;
    start = end + 1;
  }
  if (last && *last == "..") return std::nullopt;
  return last;
}

std::string lower_unicode(std::string_view text) {
  icu::UnicodeString s = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  s.toLower(icu::Locale::getRoot());
  std::string out;
  s.toUTF8String(out);
  return out;
}

std::string sender_id(std::string_view prefix, std::string_view value) {
  return blake3_hex(std::string(prefix) + lower_unicode(trim_blank(value)));
}

// SipHash-1-3 with both keys 0.
class SipHasher13 {
 public:
  void write(std::string_view bytes) {
    for (unsigned char c : bytes) write_byte(c);
  }
  void write_byte(std::uint8_t b) {
    tail_ |= std::uint64_t{b} << (8 * ntail_);
    ++length_;
    if (++ntail_ == 8) {
      compress(tail_);
      tail_ = 0;
      ntail_ = 0;
    }
  }
  std::uint64_t finish() {
    compress_last();
    v2_ ^= 0xFF;
    for (int i = 0; i < 3; ++i) round();
    return v0_ ^ v1_ ^ v2_ ^ v3_;
  }

 private:
  static std::uint64_t rotl(std::uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }
  void round() {
    v0_ += v1_; v1_ = rotl(v1_, 13); v1_ ^= v0_; v0_ = rotl(v0_, 32);
    v2_ += v3_; v3_ = rotl(v3_, 16); v3_ ^= v2_;
    v0_ += v3_; v3_ = rotl(v3_, 21); v3_ ^= v0_;
    v2_ += v1_; v1_ = rotl(v1_, 17); v1_ ^= v2_; v2_ = rotl(v2_, 32);
  }
  void compress(std::uint64_t m) {
    v3_ ^= m;
    round();
    v0_ ^= m;
  }
  void compress_last() { compress(tail_ | (std::uint64_t{length_ & 0xFF} << 56)); }

  std::uint64_t v0_ = 0x736f6d6570736575ull, v1_ = 0x646f72616e646f6dull;
  std::uint64_t v2_ = 0x6c7967656e657261ull, v3_ = 0x7465646279746573ull;
  std::uint64_t tail_ = 0;
  int ntail_ = 0;
  std::uint64_t length_ = 0;
};

using TypedKey = std::pair<std::string, std::string>;

std::vector<TypedKey> sorted_keys(const ClipItem& item) {
  std::vector<TypedKey> keys;
  for (const auto& e : item.entries) keys.emplace_back(descriptor_of(e).type, entry_key(e));
  std::stable_sort(keys.begin(), keys.end());
  return keys;
}

std::string exact_key(const ClipItem& item) {
  std::string out;
  for (const auto& [type, key] : sorted_keys(item)) {
    out += type;
    out += '|';
    out += key;
    out += '|';
  }
  return out;
}

std::string short_key(const ClipItem& item) {
  SipHasher13 h;
  for (const auto& [type, key] : sorted_keys(item)) {
    h.write(type);
    h.write_byte(0xFF);
    h.write(key);
    h.write_byte(0xFF);
  }
  const std::uint64_t v = h.finish();
  std::string out(8, '\0');
  for (int i = 0; i < 8; ++i) out[i] = static_cast<char>(v >> (56 - 8 * i));
  return out;
}

bool has_long_leading_key(const ClipContent& c) {
  for (std::size_t i = 0; i < std::min<std::size_t>(5, c.items.size()); ++i) {
    for (const auto& e : c.items[i].entries) {
      if (entry_key(e).size() > 32) return true;
    }
  }
  return false;
}

}  // namespace

std::string blake3_hex(std::string_view text) { return blake3::to_hex(blake3::hash(text)); }

std::string entry_hash(const ClipDataStorage& storage) {
  if (const auto* mem = std::get_if<InMemory>(&storage)) {
    return blake3::to_hex(blake3::hash(mem->bytes));
  }
  const auto& asset = std::get<OnDisk>(storage).asset;
  std::optional<std::string> chosen;
  if (asset.file && fs::metadata(os_path_text(asset.file->path))) {
    chosen = os_path_text(asset.file->path);
  } else if (fs::metadata(os_path_text(asset.reference.path))) {
    chosen = os_path_text(asset.reference.path);
  }
  if (chosen) {
    if (auto h = hash_file(*chosen)) return *h;
  }
  return asset.reference.id.query;
}

std::string entry_key(const ClipEntry& entry) {
  if (const auto* file = std::get_if<ClipFile>(&entry)) return file->asset.reference.id.query;
  return entry_hash(std::get<ClipData>(entry).storage);
}

std::string content_id(const ClipContent& content) {
  std::vector<std::string> items;
  items.reserve(content.items.size());
  for (const auto& item : content.items) items.push_back(item_hash(item));
  return join_hash(items);
}

std::expected<std::string, base::IoError> file_hash(const std::string& path) {
  auto meta = fs::metadata(path);
  if (!meta) return std::unexpected(meta.error());
  const auto name = last_component(path);
  if (!name) return std::unexpected(invalid_input("Invalid file path, missing file name"));
  if (!base::is_valid_utf8(*name)) {
    return std::unexpected(invalid_input("Invalid file path, file name is not valid utf-8 string"));
  }
  blake3::Hasher h;
  h.update(*name);
  put_u64_le(h, meta->size);
  const bool dir = meta->kind == fs::FileKind::Directory;
  h.update(std::string_view(dir ? "dir" : "file"));
  if (dir) {
    auto names = fs::list(path);
    if (!names) return std::unexpected(names.error());
    put_u64_le(h, names->size());
    return blake3::to_hex(h.finalize());
  }
  auto file = fs::FileReader::open(path);
  if (!file) return std::unexpected(file.error());
  const std::uint64_t n = meta->size;
  const std::uint64_t k = n <= 256 ? n : std::min<std::uint64_t>(n / 10, 1024);
  std::vector<std::uint8_t> sample(k);
  auto feed_at = [&](std::uint64_t offset) -> std::expected<void, base::IoError> {
    if (auto r = file->seek(offset); !r) return r;
    if (auto r = file->read_exact(sample); !r) return r;
    h.update(sample);
    return {};
  };
  if (k > 0) {
    if (auto r = feed_at(0); !r) return std::unexpected(r.error());
  }
  if (n > 2 * k) {
    if (auto r = feed_at(n / 2 - k / 2); !r) return std::unexpected(r.error());
  }
  if (n > k) {
    if (auto r = feed_at(n - k); !r) return std::unexpected(r.error());
  }
  return blake3::to_hex(h.finalize());
}

std::string local_reference_id(const std::string& path) {
  std::string absolute = path;
  if (path.empty() || path[0] != '/') {
    if (auto cwd = fs::current_dir()) {
      absolute = *cwd;
      if (!path.empty()) {
        if (absolute.empty() || absolute.back() != '/') absolute += '/';
        absolute += path;
      }
    }
  }
  static constexpr char kContext[] = "jba.puacmlcc.mbextjvdx.ndgnc-yfyk-fdyjpgzen.j7";
  blake3_hasher hasher;
  blake3_hasher_init_derive_key_raw(&hasher, kContext, sizeof kContext - 1);
  blake3_hasher_update(&hasher, absolute.data(), absolute.size());
  std::uint8_t out[32];
  blake3_hasher_finalize(&hasher, out, sizeof out);
  return std::string(kLocalRefPrefix) + hex_of(out);
}

std::string sms_sender_id(std::string_view phone_number) { return sender_id("sms:", phone_number); }
std::string email_sender_id(std::string_view address) { return sender_id("email:", address); }

ClipMacOSApp macos_app_identifier(std::string name, std::string bundle_id) {
  std::string id = blake3_hex("macos:" + name + "-" + bundle_id);
  return {std::move(name), std::move(bundle_id), std::move(id)};
}

ClipWindowsApp windows_app_identifier(std::string product_name, std::string company_name,
                                      std::optional<std::string> file_description) {
  const std::string& shown = file_description ? *file_description : product_name;
  std::string id = blake3_hex("windows:" + shown + "-" + company_name);
  return {std::move(product_name), std::move(company_name), std::move(file_description),
          std::move(id)};
}

ClipLinuxApp linux_app_identifier(std::string name, std::string app_id) {
  std::string id = blake3_hex("linux:" + name + "-" + app_id);
  return {std::move(name), std::move(app_id), std::move(id)};
}

ClipAndroidApp android_app_identifier(std::string name, std::string package_name) {
  std::string id = blake3_hex("android:" + name + "-" + package_name);
  return {std::move(name), std::move(package_name), std::move(id)};
}

ClipIosApp ios_app_identifier(std::string name, std::string bundle_id) {
  std::string id = blake3_hex("ios:" + name + "-" + bundle_id);
  return {std::move(name), std::move(bundle_id), std::move(id)};
}

std::string device_display_name(std::string_view id, std::string_view name) {
  std::string shown(trim_blank(name));
  std::replace(shown.begin(), shown.end(), ' ', '-');
  // The first six characters, never a cut through one.
  std::size_t end = 0;
  for (int chars = 0; chars < 6 && end < id.size(); ++chars) {
    ++end;
    while (end < id.size() && (static_cast<unsigned char>(id[end]) & 0xC0) == 0x80) ++end;
  }
  return shown + "@" + std::string(id.substr(0, end));
}

float content_similarity(const ClipContent& a, const ClipContent& b) {
  if (a.items.empty()) return b.items.empty() ? 1.0f : 0.0f;
  if (b.items.empty()) return 0.0f;
  const bool exact = a.items.size() > 50 || b.items.size() > 50 || has_long_leading_key(a) ||
                     has_long_leading_key(b);
  auto key_of = [exact](const ClipItem& item) { return exact ? exact_key(item) : short_key(item); };
  std::map<std::string, std::pair<std::size_t, std::size_t>> counts;
  for (const auto& item : a.items) ++counts[key_of(item)].first;
  for (const auto& item : b.items) ++counts[key_of(item)].second;
  std::size_t common = 0;
  for (const auto& [key, n] : counts) common += std::min(n.first, n.second);
  const float total = static_cast<float>(a.items.size() + b.items.size() - common);
  return static_cast<float>(common) / total;
}

}  // namespace velmarin::clipboard
