#include "clipboard/clipboard_sys/image_convert.hpp"

#include <png.h>
#include <stb_image.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

#include "base/utf8.hpp"
#include "clipboard/clipboard_sys/access.hpp"

namespace velmarin::clipboard_sys {
namespace {

std::uint32_t u32_at(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

void put_u32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

constexpr std::uint32_t kBitfields = 3;

}  // namespace

std::expected<Bytes, ClipboardSysError> read_format_bytes(UINT format) {
  if (!IsClipboardFormatAvailable(format)) return std::unexpected(ClipboardSysError::last_windows_error());
  HANDLE h = GetClipboardData(format);
  if (!h || h == INVALID_HANDLE_VALUE) return std::unexpected(ClipboardSysError::last_windows_error());
  const SIZE_T size = GlobalSize(h);
  if (size == 0) return std::unexpected(ClipboardSysError::Memory{"Memory size is zero"});
  auto locked = GlobalLockGuard::lock(h);
  if (!locked) return std::unexpected(ClipboardSysError::Memory{"Failed to lock memory"});
  return Bytes(locked->data(), locked->data() + size);
}

std::expected<void, ClipboardSysError> write_format_bytes(UINT format,
                                                          std::span<const std::uint8_t> bytes) {
  auto block = global_from_bytes(bytes);
  if (!block) return std::unexpected(ClipboardSysError::WindowsResult{block.error()});
  if (!SetClipboardData(format, *block)) {
    const auto error = ClipboardSysError::last_windows_error();
    GlobalFree(*block);
    return std::unexpected(error);
  }
  return {};
}

std::expected<std::string, ClipboardSysError> registered_format_name_ansi(UINT format) {
  char buf[256];
  const int n = GetClipboardFormatNameA(format, buf, static_cast<int>(sizeof buf));
  if (n <= 0) return std::unexpected(ClipboardSysError::FailedToFormatName{format});
  return base::utf8_lossy(std::string_view(buf, static_cast<std::size_t>(n)));
}

std::expected<CfHtml, ClipboardSysError> read_html_format(UINT format) {
  auto bytes = read_format_bytes(format);
  if (!bytes) return std::unexpected(bytes.error());
  // From the buffer as a whole: an element-by-element copy costs more than the parse.
  std::string text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  if (const auto bad = Utf8Error::check(text)) return std::unexpected(ClipboardSysError::Utf8{*bad});
  auto parsed = parse_cf_html(std::move(text));
  if (!parsed) return std::unexpected(ClipboardSysError::HtmlParse{parsed.error()});
  return std::move(*parsed);
}

std::expected<Bytes, ClipboardSysError> bmp_file_to_dibv5(Bytes bmp) {
  if (bmp.size() <= 53) return std::unexpected(ClipboardSysError::InvalidData{"BMP data too small"});
  if (bmp[0] != 'B' || bmp[1] != 'M') {
    return std::unexpected(ClipboardSysError::InvalidData{"Invalid BMP file header"});
  }
  Bytes out(124, 0);
  put_u32(out, 0, 124);
  std::memcpy(out.data() + 4, bmp.data() + 18, 8);
  std::memcpy(out.data() + 12, bmp.data() + 26, 4);
  std::memcpy(out.data() + 16, bmp.data() + 30, 16);
  std::memcpy(out.data() + 32, bmp.data() + 46, 8);
  if (u32_at(bmp, 30) == kBitfields) {
    put_u32(out, 40, 0x00FF0000);
    put_u32(out, 44, 0x0000FF00);
    put_u32(out, 48, 0x000000FF);
    put_u32(out, 52, 0xFF000000);
  }
  out.insert(out.end(), bmp.begin() + 54, bmp.end());
  return out;
}

std::expected<Bytes, ClipboardSysError> check_dibv5(Bytes dib) {
  if (dib.size() < 124) return std::unexpected(ClipboardSysError::InvalidData{"DIB data too small"});
  if (u32_at(dib, 0) != 124) {
    return std::unexpected(ClipboardSysError::InvalidData{"Invalid BITMAPV5HEADER size"});
  }
  return dib;
}

std::expected<Bytes, ClipboardSysError> check_png(Bytes png) {
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (png.size() < 8) return std::unexpected(ClipboardSysError::InvalidData{"PNG data too small"});
  if (std::memcmp(png.data(), kSignature, 8) != 0) {
    return std::unexpected(ClipboardSysError::InvalidData{"Invalid PNG signature"});
  }
  return png;
}

Bytes dibv5_to_bmp_file(std::span<const std::uint8_t> dib) {
  const bool bitfields = u32_at(dib, 16) == kBitfields;
  const bool repeated = dib.size() >= 136 && std::memcmp(dib.data() + 124, dib.data() + 40, 12) == 0;
  const bool insert_masks = bitfields && !repeated;
  const std::uint32_t bpp = static_cast<std::uint32_t>(dib[14]) | static_cast<std::uint32_t>(dib[15]) << 8;
  std::uint32_t colours = u32_at(dib, 32);
  if (colours == 0 && bpp <= 8) colours = 1u << bpp;
  const std::uint64_t pixel_offset = 54 + (bitfields ? 12 : 0) + std::uint64_t{colours} * 4;

  Bytes out(54, 0);
  out[0] = 'B';
  out[1] = 'M';
  std::memcpy(out.data() + 18, dib.data() + 4, 36);
  put_u32(out, 14, 40);
  if (insert_masks) out.insert(out.end(), dib.begin() + 40, dib.begin() + 52);
  out.insert(out.end(), dib.begin() + 124, dib.end());
  put_u32(out, 2, static_cast<std::uint32_t>(out.size()));
  put_u32(out, 10, static_cast<std::uint32_t>(std::min<std::uint64_t>(pixel_offset, out.size())));
  return out;
}

std::expected<DecodedImage, std::string> decode_bmp(std::span<const std::uint8_t> bmp) {
  if (bmp.size() > static_cast<std::size_t>(INT32_MAX)) return std::unexpected("image too large");
  int w = 0, h = 0, comp = 0;
  if (!stbi_info_from_memory(bmp.data(), static_cast<int>(bmp.size()), &w, &h, &comp)) {
    return std::unexpected(std::string(stbi_failure_reason() ? stbi_failure_reason() : "unknown"));
  }
  if (w <= 0 || h <= 0 || std::uint64_t(w) * std::uint64_t(h) * 4 > kImageMemoryLimit) {
    return std::unexpected("Image size exceeds the memory limit");
  }
  int channels = 0;
  stbi_uc* pixels = stbi_load_from_memory(bmp.data(), static_cast<int>(bmp.size()), &w, &h, &channels, 0);
  if (!pixels) return std::unexpected(std::string(stbi_failure_reason() ? stbi_failure_reason() : "unknown"));
  DecodedImage image;
  image.width = static_cast<std::uint32_t>(w);
  image.height = static_cast<std::uint32_t>(h);
  if (channels == 3 || channels == 4) {
    image.channels = channels;
    image.pixels.assign(pixels, pixels + std::size_t(w) * h * channels);
  } else {
    // Grey or grey with alpha from a palette image: widen to RGB or RGBA.
    image.channels = channels == 2 ? 4 : 3;
    image.pixels.reserve(std::size_t(w) * h * image.channels);
    for (std::size_t i = 0; i < std::size_t(w) * h; ++i) {
      const stbi_uc g = pixels[i * channels];
      image.pixels.insert(image.pixels.end(), {g, g, g});
      if (channels == 2) image.pixels.push_back(pixels[i * 2 + 1]);
    }
  }
  stbi_image_free(pixels);
  return image;
}

namespace {

void append_png(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// Runs libpng's encoder; only trivially destructible locals live here because libpng reports
// failures by longjmp.
bool run_png(const DecodedImage* image, Bytes* out, const png_bytep* rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_set_write_fn(png, out, append_png, nullptr);
  png_set_compression_level(png, 1);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
  png_set_IHDR(png, info, image->width, image->height, 8,
               image->channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  png_write_info(png, info);
  png_write_image(png, const_cast<png_bytepp>(rows));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::expected<Bytes, std::string> encode_png(const DecodedImage& image) {
  std::vector<png_bytep> rows(image.height);
  const std::size_t stride = std::size_t(image.width) * image.channels;
  for (std::uint32_t y = 0; y < image.height; ++y) {
    rows[y] = const_cast<png_bytep>(image.pixels.data() + y * stride);
  }
  Bytes out;
  if (!run_png(&image, &out, rows.data())) return std::unexpected("PNG encoding failed");
  return out;
}

}  // namespace velmarin::clipboard_sys
