#include "clipboard/clipboard_sys/image_convert.hpp"

#include <gtest/gtest.h>

#include <cstring>

#include "clipboard/clipboard_sys/tests/little_endian.hpp"
#include "standin/win32/testing.hpp"
#include "third_party/blake3/blake3_hash.hpp"

namespace velmarin::clipboard_sys {
namespace {

namespace t = standin::win32::testing;

using test_bytes::put_u32;
using test_bytes::u32;

Bytes bmp_file(std::uint16_t bpp, std::uint32_t compression, Bytes after_header) {
  Bytes b(54, 0);
  b[0] = 'B';
  b[1] = 'M';
  put_u32(b, 14, 40);
  put_u32(b, 18, 2);
  put_u32(b, 22, 2);
  b[26] = 1;
  b[28] = static_cast<std::uint8_t>(bpp);
  put_u32(b, 30, compression);
  b.insert(b.end(), after_header.begin(), after_header.end());
  return b;
}

TEST(BmpToDib, HeaderLayout) {
  const auto headers_only = bmp_file_to_dibv5(bmp_file(24, 0, {})).value();
  EXPECT_EQ(headers_only.size(), 124u);
  EXPECT_EQ(u32(headers_only, 0), 124u);
  EXPECT_EQ(u32(headers_only, 4), 2u);
  EXPECT_EQ(u32(headers_only, 40), 0u);

  Bytes own_masks(12, 0xAB);
  own_masks.insert(own_masks.end(), 16, 7);  // pixels
  const auto fields = bmp_file_to_dibv5(bmp_file(32, 3, own_masks)).value();
  EXPECT_EQ(fields.size(), 54u + 28u + 70u);
  EXPECT_EQ(u32(fields, 40), 0x00FF0000u);
  EXPECT_EQ(u32(fields, 44), 0x0000FF00u);
  EXPECT_EQ(u32(fields, 48), 0x000000FFu);
  EXPECT_EQ(u32(fields, 52), 0xFF000000u);
  EXPECT_EQ(fields[124], 0xAB);  // the file's own mask words follow, unchanged

  Bytes pixels(12, 9);
  const auto plain = bmp_file_to_dibv5(bmp_file(24, 0, pixels)).value();
  EXPECT_EQ(Bytes(plain.begin() + 124, plain.end()), pixels);

  Bytes ba = bmp_file(24, 0, Bytes(6, 0));
  ba[1] = 'A';
  EXPECT_EQ(bmp_file_to_dibv5(ba).error().to_string(), "Invalid data: Invalid BMP file header");
  EXPECT_EQ(bmp_file_to_dibv5(Bytes(53, 'B')).error().to_string(), "Invalid data: BMP data too small");
}

TEST(Checks, DibAndPng) {
  Bytes v3(124, 0);
  put_u32(v3, 0, 40);
  EXPECT_EQ(check_dibv5(v3).error().to_string(), "Invalid data: Invalid BITMAPV5HEADER size");
  EXPECT_EQ(check_dibv5(Bytes(100, 0)).error().to_string(), "Invalid data: DIB data too small");
  Bytes v5(124, 0);
  put_u32(v5, 0, 124);
  EXPECT_TRUE(check_dibv5(v5));
  const Bytes signature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  EXPECT_TRUE(check_png(signature));
  EXPECT_EQ(check_png(Bytes(7, 0)).error().to_string(), "Invalid data: PNG data too small");
  EXPECT_EQ(check_png(Bytes(8, 0)).error().to_string(), "Invalid data: Invalid PNG signature");
}

Bytes dibv5(std::uint32_t compression, bool repeat_masks) {
  Bytes d(124, 0);
  put_u32(d, 0, 124);
  put_u32(d, 4, 2);
  put_u32(d, 8, 2);
  d[12] = 1;
  d[14] = 32;
  put_u32(d, 16, compression);
  put_u32(d, 40, 0x00FF0000);
  put_u32(d, 44, 0x0000FF00);
  put_u32(d, 48, 0x000000FF);
  if (repeat_masks) d.insert(d.end(), d.begin() + 40, d.begin() + 52);
  // Bottom-up BGRA rows: blue, green / red, white.
  const Bytes pixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  d.insert(d.end(), pixels.begin(), pixels.end());
  return d;
}

TEST(DibToBmp, BitfieldMasksAreKeptOnce) {
  for (bool repeated : {false, true}) {
    SCOPED_TRACE(repeated);
    const auto bmp = dibv5_to_bmp_file(dibv5(3, repeated));
    EXPECT_EQ(bmp.size(), 54u + 12u + 16u);
    EXPECT_EQ(u32(bmp, 10), 66u);
    EXPECT_EQ(u32(bmp, 54), 0x00FF0000u);
    const auto image = decode_bmp(bmp).value();
    ASSERT_EQ(image.channels, 3);
    // Top-left is red, top-right white, bottom-left blue.
    EXPECT_EQ(Bytes(image.pixels.begin(), image.pixels.begin() + 3), (Bytes{255, 0, 0}));
    EXPECT_EQ(Bytes(image.pixels.begin() + 6, image.pixels.begin() + 9), (Bytes{0, 0, 255}));
  }
  const auto plain = dibv5_to_bmp_file(dibv5(0, false));
  EXPECT_EQ(plain.size(), 54u + 16u);
  EXPECT_EQ(u32(plain, 10), 54u);
  EXPECT_TRUE(decode_bmp(plain));
}

TEST(DibToBmp, HugeImagesAreRefusedBeforeDecoding) {
  auto d = dibv5(0, false);
  put_u32(d, 4, 20000);
  put_u32(d, 8, 20000);
  EXPECT_FALSE(decode_bmp(dibv5_to_bmp_file(d)));
}

// The PNG bytes decide content ids, so they are pinned.
TEST(PngEncoding, Golden) {
  const auto image = decode_bmp(dibv5_to_bmp_file(dibv5(3, false))).value();
  const auto png = encode_png(image).value();
  EXPECT_TRUE(check_png(png));
  EXPECT_EQ(blake3::to_hex(blake3::hash(png)), "5d5cc5bf56c090c47bdeb59652d00419747fe10e76c455199beb78175034f93a");
}

TEST(FormatBytes, WholeBlockAndNames) {
  t::reset();
  t::ForeignApp app;
  ASSERT_TRUE(app.copy({t::Format::text(u"ab"), t::Format::named(u"Custom.Type", Bytes{})}));
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_EQ(read_format_bytes(CF_UNICODETEXT).value(), (Bytes{'a', 0, 'b', 0, 0, 0}));
  EXPECT_EQ(read_format_bytes(0xC000).error().to_string(), "Memory: Memory size is zero");
  EXPECT_EQ(read_format_bytes(CF_TIFF).error().get_if<ClipboardSysError::WindowsResult>() != nullptr, true);
  EXPECT_EQ(registered_format_name_ansi(0xC000).value(), "Custom.Type");
  EXPECT_EQ(registered_format_name_ansi(CF_TEXT).error().to_string(), "Failed to format name: 1");
  t::fail_next(t::Api::GlobalLock, ERROR_DISCARDED);
  EXPECT_EQ(read_format_bytes(CF_UNICODETEXT).error().to_string(), "Memory: Failed to lock memory");
  CloseClipboard();
  t::reset();
}

}  // namespace
}  // namespace velmarin::clipboard_sys
