#include "transfer/cloud_storage/cloud_metadata.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace velmarin::cloud_storage {
namespace {

using kit::cloud_sync::metadata_json;

TEST(CloudMetadata, WrittenTextIsCompactInFieldOrder) {
  struct Case {
    Metadata metadata;
    std::string text;
  };
  const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
  const Case cases[] = {
      {{"x", 12, 1700000000000, std::nullopt, "\"5d41\""},
       R"({"name":"x","size":12,"modified":1700000000000,"etag":"\"5d41\""})"},
      {{std::nullopt, std::nullopt, 5, std::nullopt, std::nullopt},
       R"({"name":null,"size":null,"modified":5})"},
      {{"a.txt", 0, 0, std::nullopt, std::nullopt}, R"({"name":"a.txt","size":0,"modified":0})"},
      {{"a", 1, 2, "da39a3ee", "W/\"x\""},
       R"({"name":"a","size":1,"modified":2,"sha1":"da39a3ee","etag":"W/\"x\""})"},
      {{"b", max, max, "s", std::nullopt},
       R"({"name":"b","size":18446744073709551615,"modified":18446744073709551615,"sha1":"s"})"},
      {{"caf\xc3\xa9\n\x01\\", std::nullopt, 3, std::nullopt, std::nullopt},
       "{\"name\":\"caf\xc3\xa9\\n\\u0001\\\\\",\"size\":null,\"modified\":3}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto text = metadata_json(c.metadata);
    ASSERT_TRUE(text.has_value()) << text.error().to_string();
    EXPECT_EQ(*text, c.text);
    auto back = read_metadata(*text);
    ASSERT_TRUE(back.has_value()) << back.error().to_string();
    EXPECT_EQ(*back, c.metadata);
  }
}

TEST(CloudMetadata, TextsThatAreNotUtf8AreRefusedNotAltered) {
  const Metadata bad_name{"bad\xff", 1, 1, std::nullopt, std::nullopt};
  EXPECT_EQ(metadata_json(bad_name).error().to_string(), "`name` is not valid UTF-8");
  const Metadata bad_etag{"ok", 1, 1, std::nullopt, "\"\xc3\""};
  EXPECT_EQ(metadata_json(bad_etag).error().to_string(), "`etag` is not valid UTF-8");
}

TEST(CloudMetadata, ReaderAcceptsObjectsInAnyOrderAndArrays) {
  struct Case {
    std::string_view text;
    Metadata expected;
  };
  const Case cases[] = {
      {R"({"modified":5})", {std::nullopt, std::nullopt, 5, std::nullopt, std::nullopt}},
      {R"({"name":"x","size":1,"modified":1,"extra":[1,{"a":null}]})",
       {"x", 1, 1, std::nullopt, std::nullopt}},
      {R"({"name":null,"size":3,"modified":0})", {std::nullopt, 3, 0, std::nullopt, std::nullopt}},
      {R"( {"etag":"e","modified":9,"sha1":null,"name":"n"} )",
       {"n", std::nullopt, 9, std::nullopt, "e"}},
      {R"(["x",1,2])", {"x", 1, 2, std::nullopt, std::nullopt}},
      {R"(["x",null,2,"s"])", {"x", std::nullopt, 2, "s", std::nullopt}},
      {R"(["x",1,2,null,"e"])", {"x", 1, 2, std::nullopt, "e"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto got = read_metadata(c.text);
    ASSERT_TRUE(got.has_value()) << got.error().to_string();
    EXPECT_EQ(*got, c.expected);
  }
}

TEST(CloudMetadata, MalformedTextsGiveTheReadersErrors) {
  struct Case {
    std::string_view text;
    std::string error;
  };
  const Case cases[] = {
      {R"(["x",1])",
       "invalid length 2, expected struct Metadata with 5 elements at line 1 column 7"},
      {R"([])", "invalid length 0, expected struct Metadata with 5 elements at line 1 column 2"},
      {R"(["x",1,2,"s","e","z"])", "trailing characters at line 1 column 18"},
      {R"({"name":"x","size":1,"modified":1,"name":"x"})",
       "duplicate field `name` at line 1 column 41"},
      {R"({"name":"x"})", "missing field `modified` at line 1 column 12"},
      {R"({"Modified":1})", "missing field `modified` at line 1 column 14"},
      {R"({"size":-1,"modified":1})",
       "invalid value: integer `-1`, expected u64 at line 1 column 10"},
      {R"({"modified":1.5})",
       "invalid type: floating point `1.5`, expected u64 at line 1 column 15"},
      {R"({"modified":"5"})", "invalid type: string \"5\", expected u64 at line 1 column 15"},
      {R"({"name":5,"modified":1})",
       "invalid type: integer `5`, expected a string at line 1 column 9"},
      {R"({"modified":1} x)", "trailing characters at line 1 column 16"},
      {"", "EOF while parsing a value at line 1 column 0"},
      {R"({"modified":1)", "EOF while parsing an object at line 1 column 13"},
      {"true", "invalid type: boolean `true`, expected struct Metadata at line 1 column 4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto got = read_metadata(c.text);
    ASSERT_FALSE(got.has_value());
    EXPECT_EQ(got.error().to_string(), c.error);
  }
}

}  // namespace
}  // namespace velmarin::cloud_storage
