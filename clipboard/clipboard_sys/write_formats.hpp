#pragma once

// Writing to the clipboard the calling thread holds open: one Windows format per entry, the
// file list as CF_HDROP, and the native write-back of a raw snapshot.

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "clipboard/clipboard_sys/entries.hpp"
#include "clipboard/clipboard_sys/errors.hpp"
#include "platform/win32/windows.hpp"

namespace velmarin::clipboard_sys {

struct WinFormat {
  UINT format = 0;
  std::vector<std::uint8_t> bytes;
  bool offer_file = false;  // a registered image format: its file also goes into CF_HDROP
};

// One type id and its bytes as a Windows format (registering names as needed).
std::expected<WinFormat, ClipboardSysError> build_formats(std::string_view type_id,
                                                          std::vector<std::uint8_t> bytes);
// The DROPFILES block for the paths (wide, one zero after each, one more at the end).
std::expected<std::vector<std::uint8_t>, ClipboardSysError> build_hdrop(const std::vector<std::string>& paths);

// Empties the clipboard, sets every data entry, then the file list; returns the sequence number.
std::expected<std::uint32_t, Error> write_formats(const std::vector<PlatformItem>& items);
// With `raw`, writes entries named by native format names with their bytes unchanged, every
// handle prepared before the clipboard is emptied; otherwise write_formats.
std::expected<std::uint32_t, Error> write_native_formats(const std::vector<PlatformItem>& items, bool raw);

// A path canonicalised when possible, without the verbatim prefix.
std::string prepared_path(const std::string& path);

}  // namespace velmarin::clipboard_sys
