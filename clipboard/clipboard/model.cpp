#include "clipboard/clipboard/model.hpp"

#include "base/utf8.hpp"
#include "clipboard/clipboard/blank.hpp"
#include "clipboard/clipboard/identities.hpp"
#include "clipboard/uti/uti.hpp"
#include "platform/win32/windows.hpp"

namespace velmarin::clipboard {

namespace detail {

record::Result<void> FileTypeForm::read(record::Source& s, ClipFileType& out) const {
  if (s.path() == record::InputPath::buffered &&
      VELMARIN_TRY(s.peek()) == record::Token::number) {
    const record::Number n = VELMARIN_TRY(s.take_number());
    if (n.kind != record::Number::Kind::u64) {
      return std::unexpected(record::Error::invalid_type(n.found(), "string or map"));
    }
    if (n.u > static_cast<std::uint64_t>(ClipFileType::Symlink)) {
      return std::unexpected(record::Error::invalid_value(n.found(), "variant index 0 <= i < 4"));
    }
    out = static_cast<ClipFileType>(n.u);
    return {};
  }
  return words_.read(s, out);
}

}  // namespace detail

namespace {

template <class E>
record::Result<E> from_word(std::string_view word) {
  const auto& form = record::form_of<E>();
  if (auto value = form.parse(word)) return *value;
  return std::unexpected(record::Error::unknown_variant(word, form.accepted_names()));
}

template <class E>
record::Result<E> from_bytes(std::span<const std::uint8_t> bytes) {
  const std::string_view word(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  auto result = from_word<E>(word);
  if (!result && !base::is_valid_utf8(word)) {
    return std::unexpected(
        record::Error::unknown_variant(base::utf8_lossy(word), record::form_of<E>().accepted_names()));
  }
  return result;
}

}  // namespace

record::Result<ClipFileType> file_type_from_word(std::string_view word) {
  return from_word<ClipFileType>(word);
}
record::Result<ClipFileType> file_type_from_bytes(std::span<const std::uint8_t> word) {
  return from_bytes<ClipFileType>(word);
}
std::string_view file_type_word(ClipFileType type) { return record::form_of<ClipFileType>().name_of(type); }
record::Result<OsPathKind> path_kind_from_word(std::string_view word) {
  return from_word<OsPathKind>(word);
}
record::Result<OsPathKind> path_kind_from_bytes(std::span<const std::uint8_t> word) {
  return from_bytes<OsPathKind>(word);
}
std::string_view path_kind_word(OsPathKind kind) { return record::form_of<OsPathKind>().name_of(kind); }

OsPath make_os_path(OsPathKind kind, std::string text) {
  if (kind == OsPathKind::Windows) return WindowsPath{std::move(text)};
  return UnixPath{std::move(text)};
}

const std::string& os_path_text(const OsPath& path) {
  return std::visit([](const auto& p) -> const std::string& { return p.text; }, path);
}

OsPathKind os_path_kind(const OsPath& path) {
  return std::holds_alternative<WindowsPath>(path) ? OsPathKind::Windows : OsPathKind::Unix;
}

const ClipDescriptor& descriptor_of(const ClipEntry& entry) {
  return std::visit([](const auto& e) -> const ClipDescriptor& { return e.descriptor; }, entry);
}

std::uint64_t now_millis() {
  FILETIME ft;
  GetSystemTimePreciseAsFileTime(&ft);
  const std::uint64_t ticks = (std::uint64_t{ft.dwHighDateTime} << 32) | ft.dwLowDateTime;
  constexpr std::uint64_t kUnixEpoch = 116444736000000000ull;
  return ticks < kUnixEpoch ? 0 : (ticks - kUnixEpoch) / 10000;
}

ClipContent content_from_item(ClipItem item) {
  ClipContent c;
  c.items.push_back(std::move(item));
  c.change_time = now_millis();
  c.change_count = 1;
  return c;
}

ClipContent content_with_items(std::vector<ClipItem> items, std::uint64_t change_count,
                               std::optional<std::uint32_t> types) {
  ClipContent c;
  c.items = std::move(items);
  c.change_time = now_millis();
  c.change_count = change_count;
  c.types = types;
  return c;
}

namespace {
ClipData data_entry(std::string_view type, std::string_view bytes) {
  return ClipData{ClipDescriptor{std::string(type)},
                  InMemory{std::vector<std::uint8_t>(bytes.begin(), bytes.end())}};
}
}  // namespace

ClipData text_entry(std::string_view text) { return data_entry(kPlainTextType, text); }
ClipData html_entry(std::string_view html) { return data_entry(kHtmlType, html); }

ClipContent text_content(std::string_view text) {
  ClipItem item;
  item.entries.emplace_back(text_entry(text));
  return content_from_item(std::move(item));
}

bool is_video_type(std::string_view type_id) {
  const UtiRecord* r = lookup_uti(type_id);
  return r && (conforms_to(*r, "public.video") || conforms_to(*r, "public.movie"));
}

std::optional<std::string> entry_file_name(const ClipData& data) {
  if (const auto* disk = std::get_if<OnDisk>(&data.storage)) {
    const auto name = path_file_name(disk->asset.reference.path);
    if (!name) return std::nullopt;
    return std::string(*name);
  }
  std::string name = entry_hash(data.storage);
  if (const UtiRecord* r = lookup_uti(data.descriptor.type)) {
    if (const auto ext = r->preferred_extension()) {
      name += '.';
      name += *ext;
    }
  }
  return name;
}

std::optional<std::string_view> path_file_name(OsPathKind kind, std::string_view text) {
  const char separator = kind == OsPathKind::Windows ? '\\' : '/';
  if (is_all_blank(text)) return std::nullopt;
  if (text.size() == 1 && text[0] == separator) return std::nullopt;
  std::optional<std::string_view> last;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find(separator, start), text.size());
    if (end > start) last = text.substr(start, end - start);
    start = end + 1;
  }
  return last;
}

std::optional<std::string_view> path_file_name(const OsPath& path) {
  return path_file_name(os_path_kind(path), os_path_text(path));
}

}  // namespace velmarin::clipboard
