#include "clipboard/clipboard/read.hpp"

#include <array>
#include <mutex>

#include "base/utf8.hpp"
#include "clipboard/clipboard/blank.hpp"
#include "clipboard/clipboard/identities.hpp"
#include "clipboard/clipboard/paths.hpp"
#include "clipboard/clipboard_sys/content_facts.hpp"
#include "clipboard/clipboard_sys/formats.hpp"
#include "clipboard/fs/file_system.hpp"
#include "platform/win32/windows.hpp"

namespace velmarin::clipboard {

std::string PathError::to_string() const {
  if (const auto* io = get_if<Io>()) return "Io: " + io->error.to_string();
  return "StripPrefix: " + get_if<StripPrefix>()->text;
}

std::string ClipboardError::to_string() const {
  return std::visit(
      [](const auto& c) -> std::string {
        using C = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<C, Io>) return "Io: " + c.error.to_string();
        else if constexpr (std::is_same_v<C, ClipboardSys>) return "ClipboardSys: " + c.error.to_string();
        else if constexpr (std::is_same_v<C, Path>) return "Path: " + c.error.to_string();
        else if constexpr (std::is_same_v<C, Unknown>) return "Unknown: " + c.text;
        else return std::string(C::case_name);
      },
      value());
}

namespace {

using clipboard_sys::PasteboardEntry;

constexpr std::string_view kObjectReplacement = "\xEF\xBF\xBC";

// Plain text without U+FFFC; nothing left but blanks drops the entry.
bool clean_plain_text(ClipData& data) {
  auto* mem = std::get_if<InMemory>(&data.storage);
  if (!mem || (data.descriptor.type != "public.utf8-plain-text" && data.descriptor.type != "public.plain-text")) {
    return true;
  }
  const std::string_view text(reinterpret_cast<const char*>(mem->bytes.data()), mem->bytes.size());
  if (!base::is_valid_utf8(text) || text.find(kObjectReplacement) == std::string_view::npos) return true;
  std::string cleaned;
  for (std::size_t i = 0; i < text.size();) {
    if (text.substr(i, 3) == kObjectReplacement) {
      i += 3;
    } else {
      cleaned += text[i++];
    }
  }
  if (is_all_blank(cleaned)) return false;
  mem->bytes.assign(cleaned.begin(), cleaned.end());
  return true;
}

std::optional<ClipEntry> convert(PasteboardEntry&& e) {
  if (e.kind == PasteboardEntry::Kind::Data) {
    ClipData data{ClipDescriptor{std::move(e.type_id)}, InMemory{}};
    if (auto* bytes = std::get_if<std::vector<std::uint8_t>>(&e.data)) {
      data.storage = InMemory{std::move(*bytes)};
    } else {
      auto ref = file_ref_from_path_or_uri(std::get<clipboard_sys::EntryPath>(e.data).path);
      if (!ref) return std::nullopt;
      data.storage = OnDisk{ClipFileAsset{std::move(*ref), std::nullopt}};
    }
    if (!clean_plain_text(data)) return std::nullopt;
    return data;
  }
  const auto* path = std::get_if<clipboard_sys::EntryPath>(&e.data);
  if (!path) return std::nullopt;
  auto local = parse_local_path_or_file_uri(path->path);
  if (!local) return std::nullopt;
  auto file = file_from_local_path(*local);
  if (!file) return std::nullopt;
  return std::move(*file);
}

std::uint32_t types_of(const clipboard_sys::ContentFacts& facts) {
  if (facts.marker_kind != clipboard_sys::MarkerKind::Windows) return 0;
  return (facts.excluded_from_monitoring ? 8u : 0u) | (facts.not_for_history ? 16u : 0u) |
         (facts.not_for_cloud ? 32u : 0u);
}

std::mutex g_provider_mutex;
std::shared_ptr<SourceAppProvider> g_provider;

std::expected<EntryBytes, base::IoError> read_path(const std::string& path, std::size_t limit,
                                                   std::uint64_t total) {
  auto file = fs::FileReader::open(path);
  if (!file) return std::unexpected(file.error());
  EntryBytes out;
  out.bytes_total = total;
  std::array<std::uint8_t, 8 * 1024> buf;
  for (;;) {
    std::size_t want = buf.size();
    if (limit != 0) {
      if (out.data.size() >= limit) break;
      want = std::min(want, limit - out.data.size());
    }
    auto n = file->read(std::span(buf.data(), want));
    if (!n) return std::unexpected(n.error());
    if (*n == 0) break;
    out.data.insert(out.data.end(), buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(*n));
  }
  out.bytes_read = out.data.size();
  return out;
}

}  // namespace

ClipItem clip_item_from_platform(clipboard_sys::PlatformItem platform_item) {
  ClipItem item;
  for (auto& e : platform_item) {
    if (auto entry = convert(std::move(e))) item.entries.push_back(std::move(*entry));
  }
  return item;
}

std::expected<ClipContent, ClipboardError> read_clipboard_content() {
  auto items = clipboard_sys::read_formats(clipboard_sys::ReadOptions{std::nullopt, true, true, false});
  if (!items) return std::unexpected(ClipboardError::ClipboardSys{std::move(items.error())});
  const auto facts = clipboard_sys::content_facts(*items);
  ClipContent content;
  for (auto& platform_item : *items) content.items.push_back(clip_item_from_platform(std::move(platform_item)));
  content.change_count = GetClipboardSequenceNumber();
  content.change_time = now_millis();
  content.types = types_of(facts);
  return content;
}

std::optional<std::string> read_own_content_id() {
  auto items = clipboard_sys::read_formats(clipboard_sys::ReadOptions{std::nullopt, false, true, false});
  if (!items) return std::nullopt;
  for (const auto& item : *items) {
    for (const auto& e : item) {
      if (e.kind != PasteboardEntry::Kind::Data || e.type_id != kContentIdType) continue;
      std::uint64_t size = 0;
      if (const auto* bytes = std::get_if<std::vector<std::uint8_t>>(&e.data)) {
        size = bytes->size();
      } else if (auto meta = fs::metadata(std::get<clipboard_sys::EntryPath>(e.data).path)) {
        size = meta->size;
      }
      auto bytes = clipboard_sys::entry_data_bytes(e.data, size);
      if (!bytes) return std::nullopt;
      std::string text(bytes->begin(), bytes->end());
      if (!base::is_valid_utf8(text)) return std::nullopt;
      return text;
    }
  }
  return std::nullopt;
}

void install_source_app_provider(std::shared_ptr<SourceAppProvider> provider) {
  std::lock_guard lock(g_provider_mutex);
  g_provider = std::move(provider);
}

std::optional<ClipApp> current_source_app() {
  std::shared_ptr<SourceAppProvider> provider;
  {
    std::lock_guard lock(g_provider_mutex);
    provider = g_provider;
  }
  if (!provider) return std::nullopt;
  auto process = provider->clipboard_owner_app();
  if (!process) process = provider->focused_window();
  if (!process) return std::nullopt;
  ClipApp app;
  app.info = windows_app_identifier(process->product_name, process->company_name, process->file_description);
  if (auto icon = provider->file_icon_png(process->executable, 64); icon && *icon) app.icon = std::move(**icon);
  return app;
}

std::expected<EntryBytes, base::IoError> entry_bytes(const ClipData& data, std::size_t limit) {
  if (const auto* mem = std::get_if<InMemory>(&data.storage)) {
    EntryBytes out;
    const std::size_t n = limit == 0 ? mem->bytes.size() : std::min(limit, mem->bytes.size());
    out.data.assign(mem->bytes.begin(), mem->bytes.begin() + static_cast<std::ptrdiff_t>(n));
    out.bytes_read = n;
    out.bytes_total = mem->bytes.size();
    return out;
  }
  return file_bytes(std::get<OnDisk>(data.storage).asset, limit);
}

std::expected<EntryBytes, base::IoError> file_bytes(const ClipFileAsset& asset, std::size_t limit) {
  std::string path;
  if (asset.file && fs::metadata(os_path_text(asset.file->path))) {
    path = os_path_text(asset.file->path);
  } else if (auto meta = fs::metadata(os_path_text(asset.reference.path)); meta) {
    path = os_path_text(asset.reference.path);
  } else {
    return std::unexpected(meta.error());
  }
  return read_path(path, limit, asset.reference.size);
}

}  // namespace velmarin::clipboard
