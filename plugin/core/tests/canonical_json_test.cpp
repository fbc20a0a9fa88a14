#include "plugin/core/canonical_json.hpp"

#include <charconv>
#include <cstring>
#include <random>

#include <gtest/gtest.h>

namespace velmarin::plugin {
namespace {

std::string canonical(const nlohmann::json& v) { return canonical_bytes(v, 1u << 20).value(); }

TEST(CanonicalJsonTest, FloatLayout) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {1.0, "1.0"},
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {-2.5, "-2.5"},
      {0.000123, "0.000123"},
      {0.00012, "0.00012"},
      {1e-5, "0.00001"},
      {1e-6, "1e-6"},
      {1.5e-7, "1.5e-7"},
      {1e15, "1000000000000000.0"},
      {1e16, "1e+16"},
      {2.5e20, "2.5e+20"},
      {1e21, "1e+21"},
      {100.0, "100.0"},
      {12.5, "12.5"},
      {0.1, "0.1"},
      {123456789012345.6, "123456789012345.6"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(canonical(nlohmann::json(c.value)), c.text) << c.text;
  }
  EXPECT_EQ(canonical(nlohmann::json(std::numeric_limits<double>::infinity())), "null");
  EXPECT_EQ(canonical(nlohmann::json(std::nan(""))), "null");
}

TEST(CanonicalJsonTest, IntegersStringsAndOrder) {
  EXPECT_EQ(canonical(nlohmann::json(0)), "0");
  EXPECT_EQ(canonical(nlohmann::json(-7)), "-7");
  EXPECT_EQ(canonical(nlohmann::json(18446744073709551615ull)), "18446744073709551615");
  EXPECT_EQ(canonical(nlohmann::json("a\tb\x1f/\xc3\xa9\"\\\x7f\b\f\n\r")),
            "\"a\\tb\\u001f/\xc3\xa9\\\"\\\\\x7f\\b\\f\\n\\r\"");
  nlohmann::json doc = nlohmann::json::object();
  doc["b"] = 1;
  doc["a"] = nlohmann::json::object({{"zz", nullptr}, {"z", true}});
  doc["\xc3\xa9"] = nlohmann::json::array({1.0, "x"});
  doc["ab"] = false;
  EXPECT_EQ(canonical(doc),
            "{\"a\":{\"z\":true,\"zz\":null},\"ab\":false,\"b\":1,\"\xc3\xa9\":[1.0,\"x\"]}");
}

TEST(CanonicalJsonTest, SizeLimitIsExact) {
  // "\"" + n bytes + "\"": the string's canonical size is n + 2.
  const nlohmann::json exact = std::string(131070, 'a');
  EXPECT_TRUE(canonical_bytes(exact, 131072));
  const nlohmann::json over = std::string(131071, 'a');
  auto r = canonical_bytes(over, 131072);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().to_string(), "contract IR canonical encoding exceeds the 131072-byte limit");
  auto wide = canonical_bytes(std::string(1048577, 'a'), 1048576);
  ASSERT_FALSE(wide);
  EXPECT_EQ(wide.error(), IrError(IrError::CanonicalSizeLimit{1048576}));

  LimitedSink sink(3);
  EXPECT_TRUE(sink.write("ab"));
  EXPECT_FALSE(sink.write("cd"));
  EXPECT_EQ(sink.bytes(), "ab");
  EXPECT_TRUE(sink.write("c"));
  EXPECT_EQ(canonical_write_error(WriteFailure{std::string(kSizeLimitText)}).to_string(),
            "function_io schema metadata exceeds the canonical 131072-byte limit");
  EXPECT_EQ(
      IrError(IrError::CanonicalEncoding{canonical_write_error(WriteFailure{"boom"}).to_string()})
          .to_string(),
      "contract IR canonical encoding failed: function I/O contract canonical encoding "
      "failed: boom");
}

TEST(CanonicalJsonTest, RandomDoublesReadBack) {
  std::mt19937_64 rng(42);
  for (int i = 0; i < 20000; ++i) {
    std::uint64_t bits = rng();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    if (!std::isfinite(d)) continue;
    std::string text;
    append_canonical_float(text, d);
    double back = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), back);
    ASSERT_EQ(ec, std::errc()) << text;
    ASSERT_EQ(end, text.data() + text.size()) << text;
    ASSERT_EQ(std::memcmp(&back, &d, sizeof d), 0) << text;
    // Whatever the layout, a float never reads as an integer.
    ASSERT_TRUE(text.find_first_of(".e") != std::string::npos) << text;
  }
}

}  // namespace
}  // namespace velmarin::plugin
