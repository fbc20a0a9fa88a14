#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "standin/win32/testing.hpp"

namespace velmarin::standin::win32 {
namespace {

namespace t = testing;

class Win32Memory : public ::testing::Test {
 protected:
  void SetUp() override { t::reset(); }
  void TearDown() override { t::reset(); }
};

void put_u32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::vector<std::uint8_t> emf(std::size_t size) {
  std::vector<std::uint8_t> b(size, 0);
  put_u32(b, 0, 1);
  put_u32(b, 4, 88);
  put_u32(b, 40, 0x464D4520);
  put_u32(b, 48, static_cast<std::uint32_t>(size));
  return b;
}

TEST_F(Win32Memory, BlocksLockCountAndFree) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 3);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GlobalSize(h), 3u);
  auto* p = static_cast<std::uint8_t*>(GlobalLock(h));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(GlobalLock(h), p);
  EXPECT_EQ(GlobalFlags(h), 2u);
  SetLastError(77);
  EXPECT_TRUE(GlobalUnlock(h));
  // The unlock that reaches zero answers FALSE with no error.
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_EQ(GetLastError(), NO_ERROR);
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_EQ(GetLastError(), ERROR_NOT_LOCKED);
  EXPECT_EQ(GlobalFree(h), nullptr);
  EXPECT_EQ(GlobalFree(h), h);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(GlobalFlags(h), GMEM_INVALID_HANDLE);
  EXPECT_EQ(t::live_blocks(), 0u);
}

TEST_F(Win32Memory, ZeroSizeBlocksExistButDoNotLock) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 0);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GlobalSize(h), 0u);
  EXPECT_EQ(GlobalLock(h), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_DISCARDED);
  EXPECT_NE(GlobalFlags(h), GMEM_INVALID_HANDLE);
  ASSERT_TRUE(OpenClipboard(nullptr));
  ASSERT_TRUE(EmptyClipboard());
  EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, h), h);
  ASSERT_TRUE(CloseClipboard());
  EXPECT_EQ(t::clipboard_formats().at(0).bytes.size(), 0u);
}

TEST_F(Win32Memory, MetafilesNeedAValidHeader) {
  auto good = emf(100);
  HENHMETAFILE h = SetEnhMetaFileBits(100, good.data());
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GetEnhMetaFileBits(h, 0, nullptr), 100u);
  std::vector<std::uint8_t> out(100);
  EXPECT_EQ(GetEnhMetaFileBits(h, 100, out.data()), 100u);
  EXPECT_EQ(out, good);
  EXPECT_TRUE(DeleteEnhMetaFile(h));
  EXPECT_EQ(t::live_metafiles(), 0u);

  std::vector<std::vector<std::uint8_t>> bad{std::vector<std::uint8_t>(100, 0), emf(87)};
  auto wrong_length = emf(100);
  put_u32(wrong_length, 48, 99);
  bad.push_back(wrong_length);
  auto wrong_signature = emf(100);
  wrong_signature[40] = 'X';
  bad.push_back(wrong_signature);
  for (const auto& b : bad) {
    EXPECT_EQ(SetEnhMetaFileBits(static_cast<UINT>(b.size()), b.data()), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
  }
}

std::vector<std::uint8_t> dropfiles(const std::u16string& list) {
  std::vector<std::uint8_t> b(20, 0);
  put_u32(b, 0, 20);
  put_u32(b, 16, 1);
  for (char16_t c : list) {
    b.push_back(static_cast<std::uint8_t>(c));
    b.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  return b;
}

HGLOBAL block_of(const std::vector<std::uint8_t>& bytes) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
  GlobalUnlock(h);
  return h;
}

TEST_F(Win32Memory, DragQueryFileReadsOnlyInsideTheBlock) {
  HGLOBAL h = block_of(dropfiles(std::u16string(u"C:\\a.txt\0D:\\bb\0\0", 16)));
  EXPECT_EQ(DragQueryFileW(h, 0xFFFFFFFFu, nullptr, 0), 2u);
  EXPECT_EQ(DragQueryFileW(h, 1, nullptr, 0), 5u);
  WCHAR buf[16];
  EXPECT_EQ(DragQueryFileW(h, 0, buf, 16), 8u);
  EXPECT_EQ(std::u16string(buf), u"C:\\a.txt");
  EXPECT_EQ(DragQueryFileW(h, 0, buf, 3), 2u);
  EXPECT_EQ(std::u16string(buf), u"C:");
  EXPECT_EQ(DragQueryFileW(h, 2, buf, 16), 0u);
  GlobalFree(h);

  // The last path has no terminator before the end of the block: it is not listed.
  HGLOBAL cut = block_of(dropfiles(std::u16string(u"C:\\a\0C:\\b", 9)));
  EXPECT_EQ(DragQueryFileW(cut, 0xFFFFFFFFu, nullptr, 0), 1u);
  // A list offset past the block lists nothing.
  auto past = dropfiles(std::u16string(u"C:\\a\0\0", 6));
  put_u32(past, 0, 1000);
  HGLOBAL beyond = block_of(past);
  EXPECT_EQ(DragQueryFileW(beyond, 0xFFFFFFFFu, nullptr, 0), 0u);
}

TEST_F(Win32Memory, PathNamesComeFromTheTestTables) {
  WCHAR buf[64];
  EXPECT_EQ(GetShortPathNameW(u"C:\\Program Files\\x", buf, 64), 0u);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  t::set_short_path(u"C:\\Program Files\\x", u"C:\\PROGRA~1\\x");
  EXPECT_EQ(GetShortPathNameW(u"C:\\Program Files\\x", buf, 64), 13u);
  EXPECT_EQ(std::u16string(buf), u"C:\\PROGRA~1\\x");
  EXPECT_EQ(GetShortPathNameW(u"C:\\Program Files\\x", buf, 5), 14u);  // room needed

  t::set_long_path(u"C:\\PROGRA~1\\x", u"C:\\Program Files\\x");
  EXPECT_EQ(GetLongPathNameW(u"C:\\PROGRA~1\\x", buf, 64), 18u);
  EXPECT_EQ(std::u16string(buf), u"C:\\Program Files\\x");
  // Without an entry: an existing path is its own long form, a missing one fails.
  EXPECT_EQ(GetLongPathNameW(u"/", buf, 64), 1u);
  EXPECT_EQ(GetLongPathNameW(u"/no/such/file", buf, 64), 0u);
}

TEST_F(Win32Memory, SystemMessagesAndTheWallClock) {
  WCHAR buf[256];
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, ERROR_ACCESS_DENIED, 0, buf, 256, nullptr);
  EXPECT_EQ(std::u16string(buf, n), u"Access is denied.\r\n");
  EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 0x80070005u, 0, buf, 256,
                           nullptr),
            n);
  EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 99999, 0, buf, 256, nullptr), 0u);

  t::set_wall_clock(std::chrono::system_clock::time_point(std::chrono::milliseconds(1500)));
  FILETIME ft;
  GetSystemTimePreciseAsFileTime(&ft);
  const std::uint64_t ticks = (std::uint64_t{ft.dwHighDateTime} << 32) | ft.dwLowDateTime;
  EXPECT_EQ(ticks, 116444736000000000ull + 15000000ull);
}

}  // namespace
}  // namespace velmarin::standin::win32
