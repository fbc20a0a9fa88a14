#include "velmarin-kit/src/db/handle/doc_row_values.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace velmarin::kit::docs {
namespace {

ClipDoc plain_doc() {
  ClipDoc doc;
  doc.id = "0b8f6c1e-3a52-4d5e-9f00-1c2d3e4f5a6b";
  doc.revision = 3;
  return doc;
}

TEST(DocRowValues, AbsentStaysAbsent) {
  const auto row = serialize_doc_metadata(plain_doc());
  ASSERT_TRUE(row) << row.error().to_string();
  EXPECT_EQ(row->id, "0b8f6c1e-3a52-4d5e-9f00-1c2d3e4f5a6b");
  EXPECT_EQ(row->title, std::nullopt);
  EXPECT_EQ(row->tags, std::nullopt) << "no tags is no value, not []";
  EXPECT_EQ(row->metadata, std::nullopt) << "no metadata is no value, not {}";
  EXPECT_EQ(row->current_snapshot_id, std::nullopt);
  EXPECT_EQ(row->device_id, std::nullopt) << "an empty device id is not stored";
  EXPECT_EQ(row->revision, 3);
}

TEST(DocRowValues, PresentValuesAndRevisionCap) {
  ClipDoc doc = plain_doc();
  doc.title = "Notes";
  doc.current_snapshot_id = "B2";
  doc.local_device_id = "dev-a";
  doc.revision = std::numeric_limits<std::uint64_t>::max();
  const auto row = serialize_doc_metadata(doc);
  ASSERT_TRUE(row) << row.error().to_string();
  EXPECT_EQ(row->title, "Notes");
  EXPECT_EQ(row->current_snapshot_id, "B2");
  EXPECT_EQ(row->device_id, "dev-a");
  EXPECT_EQ(row->revision, std::numeric_limits<std::int64_t>::max());
}

TEST(DocRowValues, CompactJsonTexts) {
  struct Case {
    std::string_view name;
    std::vector<std::string> tags;
    ClipDocMetadata metadata;
    std::string_view tags_json;
    std::string_view metadata_json;
  };
  const Case cases[] = {
      {"empty metadata",
       {"a"},
       {},
       R"(["a"])",
       R"({"custom_fields":{},"color":null,"priority":null,"is_favorite":false,"project_id":null})"},
      {"priority zero is a number",
       {"a", "b"},
       {{}, std::nullopt, 0, false, std::nullopt},
       R"(["a","b"])",
       R"({"custom_fields":{},"color":null,"priority":0,"is_favorite":false,"project_id":null})"},
      // Only what JSON requires is escaped: "/", DEL and U+2028 stay as they are.
      {"every value present, escapes and UTF-8",
       {"say \"hi\"", "a\\b", "é", "line\nfeed\x01", "a/b\x7f\u2028"},
       {{{"k", "v"}, {"ключ", "значение"}}, "#ff0000", 255, true, "p-1"},
       R"(["say \"hi\"","a\\b","é","line\nfeed\u0001","a/b)"
       "\x7f\u2028"
       R"("])",
       R"({"custom_fields":{"k":"v","ключ":"значение"},"color":"#ff0000","priority":255,"is_favorite":true,"project_id":"p-1"})"},
  };
  for (const auto& c : cases) {
    ClipDoc doc = plain_doc();
    doc.tags = c.tags;
    doc.metadata = c.metadata;
    const auto row = serialize_doc_metadata(doc);
    ASSERT_TRUE(row) << c.name << ": " << row.error().to_string();
    EXPECT_EQ(row->tags, c.tags_json) << c.name;
    EXPECT_EQ(row->metadata, c.metadata_json) << c.name;
  }
}

TEST(DocRowValues, TextThatIsNotUtf8Fails) {
  ClipDoc bad_tag = plain_doc();
  bad_tag.tags = {"ok", "\xff"};
  ClipDoc bad_field = plain_doc();
  bad_field.metadata =
      ClipDocMetadata{{{"\xc3", "v"}}, std::nullopt, std::nullopt, false, std::nullopt};
  ClipDoc bad_project = plain_doc();
  bad_project.metadata = ClipDocMetadata{{}, std::nullopt, std::nullopt, false, "\xed\xa0\x80"};
  for (const ClipDoc* doc : {&bad_tag, &bad_field, &bad_project}) {
    const auto row = serialize_doc_metadata(*doc);
    ASSERT_FALSE(row);
    EXPECT_EQ(row.error().kind, database::QueryError::Kind::QueryBuild);
    EXPECT_NE(row.error().message.find("not valid UTF-8"), std::string::npos)
        << row.error().message;
  }
}

TEST(DocMetadataForm, ReadsWhatTheRowHolds) {
  const auto defaults = record::read_text<ClipDocMetadata>("{}");
  ASSERT_TRUE(defaults) << defaults.error().to_string();
  EXPECT_EQ(*defaults, ClipDocMetadata{});

  const auto later_wins =
      record::read_text<ClipDocMetadata>(R"({"custom_fields":{"a":"1","a":"2"},"priority":255})");
  ASSERT_TRUE(later_wins) << later_wins.error().to_string();
  EXPECT_EQ(later_wins->custom_fields.at("a"), "2");
  EXPECT_EQ(later_wins->priority, 255);

  EXPECT_FALSE(record::read_text<ClipDocMetadata>(R"({"priority":256})"));
  EXPECT_FALSE(record::read_text<ClipDocMetadata>(R"({"is_favorite":null})"));
  EXPECT_FALSE(record::read_text<ClipDocMetadata>(R"({"custom_fields":null})"));
}

}  // namespace
}  // namespace velmarin::kit::docs
