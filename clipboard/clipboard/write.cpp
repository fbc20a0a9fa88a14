#include "clipboard/clipboard/write.hpp"

#include "clipboard/clipboard/identities.hpp"
#include "clipboard/clipboard/paths.hpp"
#include "clipboard/clipboard_sys/write_formats.hpp"
#include "platform/win32/windows.hpp"

namespace velmarin::clipboard {

using clipboard_sys::EntryPath;
using clipboard_sys::PasteboardEntry;

clipboard_sys::PlatformItem pasteboard_entries(const ClipItem& item) {
  clipboard_sys::PlatformItem out;
  for (const auto& entry : item.entries) {
    const std::string& type = descriptor_of(entry).type;
    const ClipFileAsset* asset = nullptr;
    if (const auto* data = std::get_if<ClipData>(&entry)) {
      if (const auto* mem = std::get_if<InMemory>(&data->storage)) {
        out.push_back(PasteboardEntry::bytes(type, mem->bytes));
        continue;
      }
      asset = &std::get<OnDisk>(data->storage).asset;
    } else {
      asset = &std::get<ClipFile>(entry).asset;
    }
    const auto path = file_ref_existing_path(*asset);
    if (!path) continue;
    const auto kind = std::holds_alternative<ClipFile>(entry) ? PasteboardEntry::Kind::File
                                                              : PasteboardEntry::Kind::Data;
    out.push_back(PasteboardEntry{kind, type, EntryPath{clipboard_sys::prepared_path(*path)}});
  }
  return out;
}

std::expected<std::uint32_t, clipboard_sys::Error> set_content(const ClipContent& content,
                                                               std::optional<std::string> source_marker) {
  const std::string id = content_id(content);
  if (content.items.empty()) {
    if (!EmptyClipboard()) {
      return std::unexpected(clipboard_sys::Error::Windows{clipboard_sys::ClipboardSysError::last_windows_error()});
    }
    return GetClipboardSequenceNumber();
  }
  std::vector<clipboard_sys::PlatformItem> items;
  items.reserve(content.items.size());
  for (const auto& item : content.items) items.push_back(pasteboard_entries(item));
  items[0].push_back(PasteboardEntry::bytes(std::string(kContentIdType), std::vector<std::uint8_t>(id.begin(), id.end())));
  if (source_marker) {
    items[0].push_back(PasteboardEntry::bytes(
        "org.nspasteboard.source", std::vector<std::uint8_t>(source_marker->begin(), source_marker->end())));
  }
  return clipboard_sys::write_formats(items);
}

}  // namespace velmarin::clipboard
