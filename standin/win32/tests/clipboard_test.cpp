#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "standin/win32/testing.hpp"

namespace velmarin::standin::win32 {
namespace {

namespace t = testing;

class Win32Clipboard : public ::testing::Test {
 protected:
  void SetUp() override { t::reset(); }
  void TearDown() override { t::reset(); }

  static HGLOBAL block(const std::vector<std::uint8_t>& bytes) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (!bytes.empty()) {
      std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
      GlobalUnlock(h);
    }
    return h;
  }

  static std::vector<UINT> enumerate() {
    std::vector<UINT> out;
    for (UINT f = EnumClipboardFormats(0); f != 0; f = EnumClipboardFormats(f)) out.push_back(f);
    return out;
  }

  // Runs `f` on a thread of its own and returns its result.
  template <class F>
  static auto elsewhere(F f) {
    return std::async(std::launch::async, std::move(f)).get();
  }
};

TEST_F(Win32Clipboard, OneHolderAtATime) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  const auto other = elsewhere([] {
    const BOOL opened = OpenClipboard(nullptr);
    const DWORD open_error = GetLastError();
    const BOOL closed = CloseClipboard();
    return std::tuple(opened, open_error, closed, GetLastError());
  });
  EXPECT_EQ(std::get<0>(other), FALSE);
  EXPECT_EQ(std::get<1>(other), ERROR_ACCESS_DENIED);
  // A close by a thread that does not hold it releases nothing.
  EXPECT_EQ(std::get<2>(other), FALSE);
  EXPECT_EQ(std::get<3>(other), ERROR_CLIPBOARD_NOT_OPEN);
  EXPECT_EQ(t::clipboard_holder(), GetCurrentThreadId());
  EXPECT_TRUE(CloseClipboard());
  EXPECT_EQ(t::clipboard_holder(), 0u);
  EXPECT_FALSE(CloseClipboard());
  EXPECT_EQ(GetLastError(), ERROR_CLIPBOARD_NOT_OPEN);

  const auto counts = t::counts_of(GetCurrentThreadId());
  EXPECT_EQ(counts.opens, 1u);
  EXPECT_EQ(counts.closes, 1u);
}

TEST_F(Win32Clipboard, SequenceMovesAtEmptyAndSetNeverAtClose) {
  EXPECT_EQ(GetClipboardSequenceNumber(), 1u);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_EQ(GetClipboardSequenceNumber(), 1u);
  ASSERT_TRUE(EmptyClipboard());
  EXPECT_EQ(GetClipboardSequenceNumber(), 2u);
  // Works after an open without a window.
  ASSERT_NE(SetClipboardData(CF_UNICODETEXT, block({'a', 0, 0, 0})), nullptr);
  EXPECT_EQ(GetClipboardSequenceNumber(), 3u);
  ASSERT_TRUE(CloseClipboard());
  EXPECT_EQ(GetClipboardSequenceNumber(), 3u);
}

TEST_F(Win32Clipboard, SetReplacesAFormatInPlace) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  ASSERT_TRUE(EmptyClipboard());
  const UINT html = RegisterClipboardFormatW(u"HTML Format");
  SetClipboardData(CF_UNICODETEXT, block({'a', 0, 0, 0}));
  SetClipboardData(html, block({'<'}));
  SetClipboardData(CF_UNICODETEXT, block({'b', 0, 0, 0}));
  ASSERT_TRUE(CloseClipboard());
  const auto formats = t::clipboard_formats();
  ASSERT_EQ(formats.size(), 2u);
  EXPECT_EQ(formats[0].id, CF_UNICODETEXT);
  EXPECT_EQ(formats[0].bytes, (std::vector<std::uint8_t>{'b', 0, 0, 0}));
  EXPECT_EQ(formats[1].name, u"HTML Format");
  EXPECT_EQ(t::live_blocks(), 2u);  // the replaced block was freed
  EXPECT_EQ(t::loose_blocks(), 0u);
}

TEST_F(Win32Clipboard, EnumerationListsSetFormatsThenDerivedOnes) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  ASSERT_TRUE(EmptyClipboard());
  const UINT png = RegisterClipboardFormatW(u"PNG");
  SetClipboardData(png, block({1}));
  SetClipboardData(CF_UNICODETEXT, block({'h', 0, 'i', 0, 0, 0}));
  std::vector<std::uint8_t> dib(40, 0);
  dib[0] = 40;
  SetClipboardData(CF_DIB, block(dib));
  EXPECT_EQ(enumerate(),
            (std::vector<UINT>{png, CF_UNICODETEXT, CF_DIB, CF_LOCALE, CF_TEXT, CF_OEMTEXT,
                               CF_DIBV5}));
  HANDLE text = GetClipboardData(CF_TEXT);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::string(static_cast<const char*>(GlobalLock(text))), "hi");
  GlobalUnlock(text);
  HANDLE v5 = GetClipboardData(CF_DIBV5);
  ASSERT_NE(v5, nullptr);
  EXPECT_EQ(GlobalSize(v5), 124u);

  t::set_synthesis(false);
  EXPECT_EQ(enumerate(), (std::vector<UINT>{png, CF_UNICODETEXT, CF_DIB}));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  ASSERT_TRUE(CloseClipboard());

  // Another thread that does not hold the clipboard sees nothing.
  const auto other = elsewhere([] {
    const UINT first = EnumClipboardFormats(0);
    return std::pair(first, GetLastError());
  });
  EXPECT_EQ(other.first, 0u);
  EXPECT_EQ(other.second, ERROR_CLIPBOARD_NOT_OPEN);
  EXPECT_EQ(t::loose_blocks(), 0u);
}

TEST_F(Win32Clipboard, DibV5RenderedAsDibCarriesTheMasksAfterTheHeader) {
  std::vector<std::uint8_t> v5(124 + 4, 0);
  v5[0] = 124;
  v5[4] = 1;   // width 1
  v5[8] = 1;   // height 1
  v5[12] = 1;  // planes
  v5[14] = 32;
  v5[16] = 3;  // bit fields
  const std::uint8_t masks[12] = {0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0};
  std::memcpy(v5.data() + 40, masks, 12);
  ASSERT_TRUE(OpenClipboard(nullptr));
  ASSERT_TRUE(EmptyClipboard());
  SetClipboardData(CF_DIBV5, block(v5));
  HANDLE dib = GetClipboardData(CF_DIB);
  ASSERT_NE(dib, nullptr);
  ASSERT_EQ(GlobalSize(dib), 40u + 12u + 4u);
  const auto* p = static_cast<const std::uint8_t*>(GlobalLock(dib));
  EXPECT_EQ(p[0], 40);
  EXPECT_EQ(std::memcmp(p + 40, masks, 12), 0);
  GlobalUnlock(dib);
  ASSERT_TRUE(CloseClipboard());
}

TEST_F(Win32Clipboard, RegisteredNamesAreCaseInsensitiveAtoms) {
  const UINT a = RegisterClipboardFormatW(u"HTML Format");
  EXPECT_EQ(a, 0xC000u);
  EXPECT_EQ(RegisterClipboardFormatW(u"html format"), a);
  EXPECT_EQ(RegisterClipboardFormatW(u"PNG"), 0xC001u);
  EXPECT_EQ(RegisterClipboardFormatW(u""), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

  WCHAR wide[64];
  EXPECT_EQ(GetClipboardFormatNameW(a, wide, 64), 11);
  EXPECT_EQ(std::u16string(wide), u"HTML Format");
  EXPECT_EQ(GetClipboardFormatNameW(a, wide, 5), 4);  // cut to fit, terminated
  EXPECT_EQ(std::u16string(wide), u"HTML");
  char narrow[64];
  EXPECT_EQ(GetClipboardFormatNameA(a, narrow, 64), 11);
  EXPECT_EQ(std::string(narrow), "HTML Format");
  EXPECT_EQ(GetClipboardFormatNameA(CF_UNICODETEXT, narrow, 64), 0);
  EXPECT_EQ(GetClipboardFormatNameW(0x0200, wide, 64), 0);
}

TEST_F(Win32Clipboard, CloseAfterAChangeNotifiesEveryListenerThread) {
  t::ForeignApp app;
  std::promise<HWND> ready;
  std::promise<std::vector<MSG>> seen;
  std::thread listener([&] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"Listener";
    RegisterClassW(&wc);
    HWND hwnd = CreateWindowExW(0, u"Listener", u"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                                nullptr);
    AddClipboardFormatListener(hwnd);
    ready.set_value(hwnd);
    std::vector<MSG> got;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) got.push_back(msg);
    seen.set_value(got);
  });
  const HWND hwnd = ready.get_future().get();
  EXPECT_EQ(t::listeners(), std::vector<HWND>{hwnd});

  // An open and close without a change posts nothing.
  ASSERT_TRUE(app.hold());
  app.release();
  const auto sequence = app.copy({t::Format::text(u"x")});
  ASSERT_TRUE(sequence);
  EXPECT_EQ(*sequence, 3u);
  ASSERT_TRUE(PostThreadMessageW(GetWindowThreadProcessId(hwnd, nullptr), WM_QUIT, 0, 0));
  listener.join();
  const auto messages = seen.get_future().get();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].message, WM_CLIPBOARDUPDATE);
  EXPECT_EQ(messages[0].hwnd, hwnd);
}

TEST_F(Win32Clipboard, ForeignAppOwnsWhatItCopies) {
  t::ForeignApp app(t::ProcessIdentity{0, u"C:\\Apps\\editor.exe", u"Editor", u"Maker", u"An editor"});
  const auto sequence =
      app.copy({t::Format::text(u"hello"), t::Format::named(u"HTML Format", "<b>x</b>"),
                t::Format::id(CF_BITMAP, {})});
  ASSERT_TRUE(sequence);
  EXPECT_EQ(*sequence, 5u);
  EXPECT_EQ(GetClipboardOwner(), app.window());
  DWORD pid = 0;
  EXPECT_EQ(GetWindowThreadProcessId(app.window(), &pid), app.thread_id());
  EXPECT_EQ(pid, app.pid());
  EXPECT_NE(pid, GetCurrentProcessId());
  EXPECT_EQ(t::process_identity(pid)->product, u"Editor");
  EXPECT_TRUE(t::window_info(app.window())->visible);

  const auto formats = t::clipboard_formats();
  ASSERT_EQ(formats.size(), 3u);
  EXPECT_EQ(formats[2].kind, t::ClipboardFormat::Kind::Opaque);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_EQ(GlobalFlags(GetClipboardData(CF_BITMAP)), GMEM_INVALID_HANDLE);
  ASSERT_TRUE(CloseClipboard());
}

TEST_F(Win32Clipboard, HeldClipboardRefusesUntilReleasedOrEnoughRefusals) {
  t::ForeignApp app;
  ASSERT_TRUE(app.hold());
  EXPECT_FALSE(OpenClipboard(nullptr));
  EXPECT_EQ(GetOpenClipboardWindow(), app.window());
  app.release();
  EXPECT_TRUE(OpenClipboard(nullptr));
  EXPECT_TRUE(CloseClipboard());

  ASSERT_TRUE(app.hold_until_refused(2));
  EXPECT_FALSE(OpenClipboard(nullptr));
  EXPECT_FALSE(OpenClipboard(nullptr));
  EXPECT_TRUE(OpenClipboard(nullptr));
  EXPECT_TRUE(CloseClipboard());
  EXPECT_EQ(t::counts_of(GetCurrentThreadId()).refused_opens, 3u);
}

TEST_F(Win32Clipboard, InjectedFailuresAndNullData) {
  t::fail_next(t::Api::OpenClipboard, ERROR_ACCESS_DENIED);
  EXPECT_FALSE(OpenClipboard(nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  ASSERT_TRUE(OpenClipboard(nullptr));
  ASSERT_TRUE(EmptyClipboard());
  SetClipboardData(CF_UNICODETEXT, block({'a', 0, 0, 0}));
  t::answer_null(CF_UNICODETEXT);
  EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);
  t::answer_null(CF_UNICODETEXT, false);
  EXPECT_NE(GetClipboardData(CF_UNICODETEXT), nullptr);
  t::fail_next(t::Api::SetClipboardData, ERROR_NOT_ENOUGH_MEMORY);
  HGLOBAL refused = block({1});
  EXPECT_EQ(SetClipboardData(CF_TIFF, refused), nullptr);
  EXPECT_EQ(GlobalFree(refused), nullptr);  // still the caller's
  ASSERT_TRUE(CloseClipboard());
}

}  // namespace
}  // namespace velmarin::standin::win32
