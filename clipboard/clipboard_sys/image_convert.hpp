#pragma once

// The exact pieces the clipboard reader and writer share for global memory formats and
// bitmaps: copying a format's block, setting a buffer under a format, registered names, the
// HTML format, BMP files to DIBs with a version 5 header and back, and checks of DIB and PNG
// data. All but the conversions use the clipboard the calling thread holds open.

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

#include "clipboard/clipboard_sys/cf_html.hpp"
#include "clipboard/clipboard_sys/errors.hpp"
#include "platform/win32/windows.hpp"

namespace velmarin::clipboard_sys {

using Bytes = std::vector<std::uint8_t>;

std::expected<Bytes, ClipboardSysError> read_format_bytes(UINT format);
std::expected<void, ClipboardSysError> write_format_bytes(UINT format, std::span<const std::uint8_t> bytes);
std::expected<std::string, ClipboardSysError> registered_format_name_ansi(UINT format);
std::expected<CfHtml, ClipboardSysError> read_html_format(UINT format);

std::expected<Bytes, ClipboardSysError> bmp_file_to_dibv5(Bytes bmp);
std::expected<Bytes, ClipboardSysError> check_dibv5(Bytes dib);
std::expected<Bytes, ClipboardSysError> check_png(Bytes png);

// A BMP file from a CF_DIBV5 block (at least its 124-byte header). Bit-field masks that the
// block does not repeat after its header are inserted after the 40-byte info header; the pixel
// offset counts the masks and the colour table.
Bytes dibv5_to_bmp_file(std::span<const std::uint8_t> dib);

inline constexpr std::uint64_t kImageMemoryLimit = 536'870'912;

struct DecodedImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int channels = 0;  // 3 (RGB) or 4 (RGBA)
  Bytes pixels;      // rows top-down
};

// A BMP file decoded, refused when its pixels would need more than the memory limit.
std::expected<DecodedImage, std::string> decode_bmp(std::span<const std::uint8_t> bmp);
// PNG with fast compression (level 1) and every row filter tried.
std::expected<Bytes, std::string> encode_png(const DecodedImage& image);

}  // namespace velmarin::clipboard_sys
