#include "clipboard/clipboard_sys/errors.hpp"

#include <gtest/gtest.h>

namespace velmarin::clipboard_sys {
namespace {

using base::debug::Style;

TEST(ClipboardSysErrors, DisplayTexts) {
  struct Case {
    ClipboardSysError error;
    std::string text;
    std::string debug;
  };
  const std::vector<Case> cases{
      {ClipboardSysError::NoDataAvailable{}, "No data available", "NoDataAvailable"},
      {ClipboardSysError::FailedToGetFiles{15}, "Failed to get files, format: 15", "FailedToGetFiles(15)"},
      {ClipboardSysError::FailedToGetData{13}, "Failed to get data, format: 13", "FailedToGetData(13)"},
      {ClipboardSysError::FailedToFormatName{49152}, "Failed to format name: 49152", "FailedToFormatName(49152)"},
      {ClipboardSysError::Memory{"注册窗口类失败"}, "Memory: 注册窗口类失败", "Memory(\"注册窗口类失败\")"},
      {ClipboardSysError::FromUtf16{Utf16Error{}}, "From utf16: invalid utf-16: lone surrogate found",
       "FromUtf16(FromUtf16Error { kind: LoneSurrogate })"},
      {ClipboardSysError::Utf8{*Utf8Error::check("ab\xff")}, "utf8: invalid utf-8 sequence of 1 bytes from index 2",
       "Utf8(Utf8Error { valid_up_to: 2, error_len: Some(1) })"},
      {ClipboardSysError::FromUtf8{*Utf8Error::check("a\xe2\x82")}, "From utf8: incomplete utf-8 byte sequence from index 1",
       "FromUtf8(Utf8Error { valid_up_to: 1, error_len: None })"},
      {ClipboardSysError::ClipboardTimeout{250}, "Clipboard operation timed out after 250ms", "ClipboardTimeout(250)"},
      {ClipboardSysError::InvalidData{"BMP data too small"}, "Invalid data: BMP data too small",
       "InvalidData(\"BMP data too small\")"},
      {ClipboardSysError::ImageProcessing{"x"}, "Image processing error: x", "ImageProcessing(\"x\")"},
      {ClipboardSysError::HtmlParse{HtmlParseError::NoCapture{}}, "Html parse: No capture", "HtmlParse(NoCapture)"},
      {ClipboardSysError::HtmlParse{HtmlParseError::ParseIntError{{ParseIntError::Kind::InvalidDigit}}},
       "Html parse: ParseInt: invalid digit found in string",
       "HtmlParse(ParseIntError(ParseIntError { kind: InvalidDigit }))"},
      {ClipboardSysError::WindowsResult{WindowsError::from_win32(5)}, "Windows result: Access is denied.",
       "WindowsResult(Error { code: HRESULT(0x80070005), message: \"Access is denied.\" })"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.error.to_string(), c.text);
    EXPECT_EQ(debug_form(c.error, Style::Plain), c.debug);
  }
}

TEST(ClipboardSysErrors, LibraryErrorTexts) {
  EXPECT_EQ(Error(Error::NoDataForType{"CF_TEXT"}).to_string(), "No data for type: CF_TEXT");
  EXPECT_EQ(Error(Error::TooLarge{1000}).to_string(), "Raw read stopped: more than 1000 bytes");
  EXPECT_EQ(Error(Error::RawNeedsData{"PNG"}).to_string(), "Raw write needs data, not a file, for type: PNG");
  EXPECT_EQ(Error(Error::RawUnsupported{"CF_BITMAP"}).to_string(), "Raw clipboard cannot handle: CF_BITMAP");
  EXPECT_EQ(Error(Error::Unknown{"x"}).to_string(), "Unknown: x");
  EXPECT_EQ(Error(Error::UnsupportedPlatform{}).to_string(), "Platform not supported");
  EXPECT_EQ(Error(Error::Windows{ClipboardSysError::NoDataAvailable{}}).to_string(),
            "Windows clipboard: No data available");
}

TEST(ClipboardSysErrors, WindowsErrorsMapCodesToHresults) {
  EXPECT_EQ(WindowsError::from_win32(1418).code, static_cast<std::int32_t>(0x8007058Au));
  EXPECT_EQ(WindowsError::from_win32(1418).message, "Thread does not have a clipboard open.");
  // A failure without error information is still an error value.
  EXPECT_EQ(WindowsError::from_win32(0).code, 0);
  EXPECT_EQ(WindowsError::from_win32(0x80004005u).code, static_cast<std::int32_t>(0x80004005u));
}

TEST(ClipboardSysErrors, Utf8Checks) {
  EXPECT_FALSE(Utf8Error::check("plain \xc3\xa9"));
  EXPECT_EQ(Utf8Error::check("\xed\xa0\x80")->error_len, 1u);  // a surrogate
  EXPECT_EQ(Utf8Error::check("\xe2\x28\xa1")->error_len, 1u);
  EXPECT_EQ(Utf8Error::check("\xf0\x9f\x98")->error_len, std::nullopt);
  EXPECT_EQ(Utf8Error::check("\xf0\x9f\x28\x8c")->error_len, 2u);
}

}  // namespace
}  // namespace velmarin::clipboard_sys
