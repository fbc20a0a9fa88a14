#include "clipboard/clipboard_sys/cf_html.hpp"

#include <gtest/gtest.h>

namespace velmarin::clipboard_sys {
namespace {

TEST(CfHtml, WrapsWithByteOffsets) {
  const auto text = wrap_cf_html("<b>x</b>").value();
  EXPECT_EQ(text.size(), 189u);
  EXPECT_EQ(text.substr(0, 105),
            "Version:0.9\r\nStartHTML:0000000105\r\nEndHTML:0000000189\r\n"
            "StartFragment:0000000143\r\nEndFragment:0000000151\r\n");
  EXPECT_EQ(text.substr(143, 8), "<b>x</b>");
  const auto empty = wrap_cf_html("").value();
  EXPECT_NE(empty.find("EndFragment:0000000143\r\n"), std::string::npos);
  EXPECT_NE(empty.find("EndHTML:0000000181\r\n"), std::string::npos);
  EXPECT_EQ(empty.size(), 181u);
  const auto accented = wrap_cf_html("\xc3\xa9").value();
  EXPECT_NE(accented.find("EndFragment:0000000145\r\n"), std::string::npos);
  EXPECT_EQ(parse_cf_html(accented)->fragment(), "\xc3\xa9");
  EXPECT_EQ(wrap_cf_html("a\xff").error().to_string(), "utf8: invalid utf-8 sequence of 1 bytes from index 1");
}

std::string header(std::string start_html, std::string extra = "") {
  return "Version:0.9\r\nStartHTML:" + start_html + "\r\nEndHTML:0000000189\r\nStartFragment:0000000143\r\n"
         "EndFragment:0000000151\r\n" + extra;
}

TEST(CfHtml, ParsesTheHeader) {
  auto parsed = parse_cf_html(header("-5", "SourceURL:https://x.test/p?q\r\n")).value();
  EXPECT_EQ(parsed.version, "0.9");
  EXPECT_EQ(parsed.start_html, -5);
  EXPECT_EQ(parsed.end_fragment, 151);
  EXPECT_EQ(parsed.source_url, "https://x.test/p?q");
  EXPECT_FALSE(parse_cf_html(header("105"))->source_url);
}

TEST(CfHtml, Refusals) {
  struct Case {
    std::string text;
    std::string error;
  };
  const std::vector<Case> cases{
      {"", "No data available"},
      {"StartHTML:1\r\nEndHTML:1\r\nStartFragment:1\r\nEndFragment:1\r\n", "No capture"},
      {"Version:0.9\nStartHTML:1\n", "No capture"},
      {header("105 "), "ParseInt: invalid digit found in string"},
      {header(""), "ParseInt: cannot parse integer from empty string"},
      {header("+"), "ParseInt: invalid digit found in string"},
      {header("9223372036854775808"), "ParseInt: number too large to fit in target type"},
      {header("-9223372036854775809"), "ParseInt: number too small to fit in target type"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_cf_html(c.text).error().to_string(), c.error);
  }
  EXPECT_EQ(parse_i64("-9223372036854775808").value(), INT64_MIN);
  EXPECT_EQ(parse_i64("+42").value(), 42);
}

TEST(CfHtml, FragmentOnlyWithinTheText) {
  CfHtml html;
  html.text = "ab\xc3\xa9";
  auto range = [&](std::int64_t s, std::int64_t e) {
    html.start_fragment = s;
    html.end_fragment = e;
    return html.fragment();
  };
  EXPECT_EQ(range(0, 2), "ab");
  EXPECT_EQ(range(2, 4), "\xc3\xa9");
  EXPECT_EQ(range(2, 1), std::nullopt);
  EXPECT_EQ(range(0, 5), std::nullopt);
  EXPECT_EQ(range(3, 4), std::nullopt);
  EXPECT_EQ(range(-1, 2), std::nullopt);
}

}  // namespace
}  // namespace velmarin::clipboard_sys
