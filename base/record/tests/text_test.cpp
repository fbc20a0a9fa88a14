// The JSON text front end: well-formedness, numbers, strings, nesting and positions.

#include <string>

#include <gtest/gtest.h>

#include "base/record/tests/records.hpp"

namespace velmarin::record::testing {
namespace {

std::string text_error(std::string_view json) {
  auto r = read_text<Content>(json);
  return r ? std::string("ok") : r.error().to_string();
}

TEST(Text, MalformedTextFailsWithTheReadersMessageAndPosition) {
  struct Case {
    const char* input;
    const char* text;
  };
  const Case cases[] = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {"   \n ", "EOF while parsing a value at line 2 column 1"},
      {"[1,2", "EOF while parsing a list at line 1 column 4"},
      {R"({"a":1)", "EOF while parsing an object at line 1 column 6"},
      {R"("abc)", "EOF while parsing a string at line 1 column 4"},
      {"[1 2]", "expected `,` or `]` at line 1 column 4"},
      {R"({"a":1 "b":2})", "expected `,` or `}` at line 1 column 8"},
      {"{1:2}", "key must be a string at line 1 column 2"},
      {"[1,]", "trailing comma at line 1 column 4"},
      {"nul", "EOF while parsing a value at line 1 column 3"},
      {"nulx", "expected ident at line 1 column 4"},
      {"x", "expected value at line 1 column 1"},
      {"01", "invalid number at line 1 column 2"},
      {"1.", "EOF while parsing a value at line 1 column 2"},
      {"1.e5", "invalid number at line 1 column 3"},
      {"-", "EOF while parsing a value at line 1 column 1"},
      {"1e400", "number out of range at line 1 column 5"},
      {R"("\x")", "invalid escape at line 1 column 3"},
      {"\"a\tb\"",
       "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
      {R"("\udc00")", "lone leading surrogate in hex escape at line 1 column 7"},
      {R"("\ud800x")", "unexpected end of hex escape at line 1 column 7"},
      {"\"\xff\"", "invalid unicode code point at line 1 column 2"},
      {"{} {}", "trailing characters at line 1 column 4"},
      // A value that fails after its key was read releases the key (checked by the leak
      // sanitizer of the test build).
      {R"({"key":[1,{"k":)", "EOF while parsing a value at line 1 column 15"},
  };
  for (const auto& c : cases) EXPECT_EQ(text_error(c.input), c.text) << c.input;
}

TEST(Text, AValueSkippedForAnUnknownKeyMustStillBeWellFormed) {
  auto good = read_text<TimeOfDay>(R"({"hour":1,"minute":2})");
  ASSERT_TRUE(good.has_value());
  auto r =
      read_text<LinkRecord>(R"({"x":[1,{"y":tru}],"at_ms":1,"command":"install","result":"off"})");
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().kind(), ErrorKind::syntax);
  EXPECT_EQ(r.error().message(), "expected ident");
  // A skipped number is only checked for its grammar, not its range.
  EXPECT_TRUE(read_text<LinkRecord>(R"({"x":1e400,"at_ms":1,"command":"install","result":"off"})"));
}

TEST(Text, NestingStopsAt128Levels) {
  const std::string ok = std::string(127, '[') + std::string(127, ']');
  EXPECT_TRUE(read_text<Content>(ok).has_value());
  const std::string deep = std::string(128, '[') + std::string(128, ']');
  auto r = read_text<Content>(deep);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().message(), "recursion limit exceeded");
  // Far deeper input fails the same way instead of exhausting the stack.
  EXPECT_FALSE(read_text<Content>(std::string(100000, '[')).has_value());
}

TEST(Text, NumbersKeepTheirKindAndExactValue) {
  struct Case {
    const char* input;
    Content value;
  };
  const Case cases[] = {
      {"0", Content::u64(0)},
      {"18446744073709551615", Content::u64(18446744073709551615ull)},
      {"-9223372036854775808", Content::i64(INT64_MIN)},
      {"-1", Content::i64(-1)},
      // "-0" is the integer 0.
      {"-0", Content::u64(0)},
      // Beyond both 64-bit ranges, and anything with a fraction or exponent, is a float.
      {"18446744073709551616", Content::f64(18446744073709551616.0)},
      {"-9223372036854775809", Content::f64(-9223372036854775809.0)},
      {"1.0", Content::f64(1.0)},
      {"1E2", Content::f64(100.0)},
      {"0.1", Content::f64(0.1)},
      {"2.2250738585072014e-308", Content::f64(2.2250738585072014e-308)},
      {"1e-400", Content::f64(0.0)},
  };
  for (const auto& c : cases) {
    auto r = read_text<Content>(c.input);
    ASSERT_TRUE(r.has_value()) << c.input << ": " << r.error().to_string();
    EXPECT_EQ(*r, c.value) << c.input;
  }
}

TEST(Text, StringsDecodeEscapesAndKeepUtf8) {
  struct Case {
    const char* input;
    std::string value;
  };
  const Case cases[] = {
      {R"("plain")", "plain"},
      {R"("a\"b\\c\/d\b\f\n\r\t")", "a\"b\\c/d\b\f\n\r\t"},
      {R"("\u00e9\u4e2d")", "é中"},
      {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},
      {"\"raw é 中 \xF0\x9F\x98\x80\"", "raw é 中 \xF0\x9F\x98\x80"},
      {R"("\u0000")", std::string(1, '\0')},
  };
  for (const auto& c : cases) {
    auto r = read_text<std::string>(c.input);
    ASSERT_TRUE(r.has_value()) << c.input << ": " << r.error().to_string();
    EXPECT_EQ(*r, c.value) << c.input;
  }
}

TEST(Text, ExternallyTaggedEnumOfTheWrongShapeIsASyntaxError) {
  // Text readers meet these while parsing; only the position is fixed, not the wording.
  for (const char* input : {"5", R"({"anonymous":null,"basic":null})", "{}", "[]"}) {
    auto r = read_text<WebToken>(input);
    ASSERT_FALSE(r.has_value()) << input;
    EXPECT_TRUE(r.error().has_position()) << input;
  }
  EXPECT_EQ(read_text<WebToken>(R"({"anonymous":null,"basic":null})").error().to_string(),
            "expected value at line 1 column 18");
}

TEST(Text, BlanksAroundTheValueAreAllowed) {
  auto r = read_text<TimeOfDay>(" \t\r\n{ \"hour\" : 1 ,\n\"minute\":2 } \n");
  ASSERT_TRUE(r.has_value()) << r.error().to_string();
  EXPECT_EQ(*r, (TimeOfDay{1, 2}));
}

}  // namespace
}  // namespace velmarin::record::testing
