#pragma once

// The read side of the clipboard as the program sees it: the clipboard now as one ClipContent,
// the program's own marker, the application that owns the copy, and the bytes of an entry. The
// calling thread must hold the clipboard open (clipboard_sys::open_clipboard) for the first
// two; nothing here opens or closes it.

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>

#include "base/display_formatter.hpp"
#include "base/error_holder.hpp"
#include "base/io_error.hpp"
#include "clipboard/clipboard/model.hpp"
#include "clipboard/clipboard/source_app.hpp"
#include "clipboard/clipboard_sys/entries.hpp"
#include "clipboard/clipboard_sys/errors.hpp"

namespace velmarin::clipboard {

struct PathErrorCases {
  struct Io {
    VELMARIN_CASE(Io);
    base::IoError error;
  };
  struct StripPrefix {
    VELMARIN_CASE(StripPrefix);
    std::string text;
  };
  using Variant = std::variant<Io, StripPrefix>;
};

class PathError : public base::ErrorHolder<PathErrorCases> {
 public:
  using ErrorHolder::ErrorHolder;
  std::string to_string() const;
};

struct ClipboardErrorCases {
  struct DataIsNone {
    VELMARIN_CASE(DataIsNone);
  };
  struct Io {
    VELMARIN_CASE(Io);
    base::IoError error;
  };
  struct ClipboardSys {
    VELMARIN_CASE(ClipboardSys);
    clipboard_sys::Error error;
  };
  struct ContentNotAvailable {
    VELMARIN_CASE(ContentNotAvailable);
  };
  struct ClipboardNotSupported {
    VELMARIN_CASE(ClipboardNotSupported);
  };
  struct ClipboardOccupied {
    VELMARIN_CASE(ClipboardOccupied);
  };
  struct Path {
    VELMARIN_CASE(Path);
    PathError error;
  };
  struct Unknown {
    VELMARIN_CASE(Unknown);
    std::string text;
  };
  using Variant = std::variant<DataIsNone, Io, ClipboardSys, ContentNotAvailable,
                               ClipboardNotSupported, ClipboardOccupied, Path, Unknown>;
};

class ClipboardError : public base::ErrorHolder<ClipboardErrorCases> {
 public:
  using ErrorHolder::ErrorHolder;
  std::string to_string() const;
};

// The clipboard now: one item per platform item, the Windows marks as `types`, the sequence
// number and the time of the read.
std::expected<ClipContent, ClipboardError> read_clipboard_content();
// One platform item as a ClipItem: entries that cannot be converted are left out.
ClipItem clip_item_from_platform(clipboard_sys::PlatformItem item);
// The text under "app.velmarin.content.id", or nothing on any failure.
std::optional<std::string> read_own_content_id();

// What the platform says about the application behind a window: installed by the platform
// library at start-up (it sits above this library).
struct ProcessDescription {
  std::string executable;
  std::string product_name;
  std::string company_name;
  std::optional<std::string> file_description;
  std::optional<std::string> extra;
};

class SourceAppProvider {
 public:
  virtual ~SourceAppProvider() = default;
  virtual std::optional<ProcessDescription> clipboard_owner_app() = 0;
  virtual std::optional<ProcessDescription> focused_window() = 0;
  // PNG bytes of the file's first icon at that size, nothing, or an error text.
  virtual std::expected<std::optional<std::vector<std::uint8_t>>, std::string> file_icon_png(
      const std::string& path, std::uint32_t size_px) = 0;
};

void install_source_app_provider(std::shared_ptr<SourceAppProvider> provider);
// The application that owns the clipboard content, else the focused one; nothing without a
// provider or an answer.
std::optional<ClipApp> current_source_app();

struct EntryBytes {
  std::vector<std::uint8_t> data;
  std::size_t bytes_read = 0;
  std::uint64_t bytes_total = 0;
};

// The first `limit` bytes of an entry (0: all); `bytes_total` is the length held or the size
// the reference recorded.
std::expected<EntryBytes, base::IoError> entry_bytes(const ClipData& data, std::size_t limit);
std::expected<EntryBytes, base::IoError> file_bytes(const ClipFileAsset& asset, std::size_t limit);

}  // namespace velmarin::clipboard

template <>
struct fmt::formatter<velmarin::clipboard::ClipboardError>
    : velmarin::base::DisplayFormatter<velmarin::clipboard::ClipboardError> {};
