#pragma once

// Putting content on the clipboard the calling thread holds open, marked as the program's own
// by the "app.velmarin.content.id" format holding its content id.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include "clipboard/clipboard/model.hpp"
#include "clipboard/clipboard_sys/entries.hpp"
#include "clipboard/clipboard_sys/errors.hpp"

namespace velmarin::clipboard {

// The clipboard sequence number after the write.
std::expected<std::uint32_t, clipboard_sys::Error> set_content(const ClipContent& content,
                                                               std::optional<std::string> source_marker = std::nullopt);

// An item as entries for the writer: files and on-disk data by their existing, canonical path;
// an entry whose file exists nowhere is left out.
clipboard_sys::PlatformItem pasteboard_entries(const ClipItem& item);

}  // namespace velmarin::clipboard
