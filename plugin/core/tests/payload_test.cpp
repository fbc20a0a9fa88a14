#include "plugin/core/payload.hpp"

#include <gtest/gtest.h>

#include "base/record/record.hpp"

namespace velmarin::plugin {
namespace {

InlineBytes bytes_of(std::string_view text) { return InlineBytes(text.begin(), text.end()); }

TypedData inline_data(std::string uti, std::string_view text) {
  return TypedData{std::move(uti), bytes_of(text)};
}

const TypedData kBlob{"public.data", BlobHandle{"b-1", 0, std::nullopt, UnknownHash{}}};

TEST(PayloadJsonTest, InlineContentIsOneDocument) {
  EXPECT_EQ(inline_data("public.json", "{\"a\":1}  \n").to_json().value(),
            nlohmann::json({{"a", 1}}));
  const Failure trailing = inline_data("public.json", "{} x").to_json().error();
  EXPECT_EQ(trailing.code, ErrorCode::DeserializationFailed);
  EXPECT_TRUE(trailing.details.empty());
  EXPECT_EQ(trailing.message, "trailing characters at line 1 column 4");
  const Failure blob = kBlob.to_json().error();
  EXPECT_EQ(blob.code, ErrorCode::InvalidInput);
  EXPECT_EQ(blob.message, "cannot deserialize JSON from blob; read the blob first");
}

TEST(PayloadPreviewTest, FirstUsableKeyWins) {
  auto target = [](std::map<std::string, nlohmann::json, std::less<>> metadata) {
    return payload::preview_target(PayloadItem{"i", inline_data("public.data", ""), metadata});
  };
  EXPECT_EQ(target({{"url", "   "}, {"file_path", " notes.txt "}}),
            PreviewTarget(PreviewPath{"notes.txt"}));
  EXPECT_EQ(target({{"preview_url", 5}, {"uri", "x"}}), PreviewTarget(PreviewUrl{"x"}));
  EXPECT_EQ(target({{"path", "/p"}, {"url", "https://e"}}), PreviewTarget(PreviewUrl{"https://e"}));
  EXPECT_EQ(target({{"other", "x"}}), PreviewTarget(NoPreview{}));
}

TEST(PayloadDescribeTest, TextCutAt8192Characters) {
  const std::string head =
      "<p><strong>id:</strong> a&amp;b</p><p><strong>uti:</strong> public.data</p>";
  auto describe = [](TypedData data) {
    return payload::describe(PayloadItem{"a&b", std::move(data), {}});
  };
  // Unknown UTIs are shown as public.data; texts are escaped.
  EXPECT_EQ(describe(inline_data("example.x", "<hi>")),
            head + "<p><strong>bytes:</strong> 4</p><pre>&lt;hi&gt;</pre>");

  std::string whole;
  for (int k = 0; k < 8192; ++k) whole += "\xc3\xa9";
  EXPECT_EQ(describe(inline_data("example.x", whole)),
            head + "<p><strong>bytes:</strong> 16384</p><pre>" + whole + "</pre>");
  EXPECT_EQ(
      describe(inline_data("example.x", whole + "z")),
      head + "<p><strong>bytes:</strong> 16385</p><pre>" + whole + "\n\n...[truncated]</pre>");
}

TEST(PayloadDescribeTest, BinaryShownAsHexAndBlobsByHandle) {
  const std::string head = "<p><strong>id:</strong> i</p><p><strong>uti:</strong> public.data</p>";
  std::string binary(64, '\xff');
  std::string hex;
  for (int k = 0; k < 64; ++k) hex += k ? " ff" : "ff";
  auto describe = [](TypedData data) {
    return payload::describe(PayloadItem{"i", std::move(data), {}});
  };
  EXPECT_EQ(describe(inline_data("public.data", binary)),
            head +
                "<p><strong>bytes:</strong> 64</p><p>Binary payload preview (first 64 bytes, "
                "hex):</p><pre>" +
                hex + "</pre>");
  EXPECT_EQ(describe(inline_data("public.data", binary + "\xff")),
            head +
                "<p><strong>bytes:</strong> 65</p><p>Binary payload preview (first 64 bytes, "
                "hex):</p><pre>" +
                hex + " ...</pre>");
  EXPECT_EQ(describe(kBlob),
            head +
                "<p><strong>blob id:</strong> b-1</p><p><strong>blob size:</strong> 0 "
                "bytes</p><p><strong>blob name:</strong> (none)</p><p><strong>blake3:</strong> "
                "(none)</p>");
}

TEST(PayloadTextTest, EscapesAndEncodings) {
  EXPECT_EQ(html_escape("\"&'<>x"), "&quot;&amp;&#39;&lt;&gt;x");
  EXPECT_EQ(percent_encode("a b/\xc3\xa9"), "a%20b%2F%C3%A9");
  EXPECT_EQ(percent_encode("Az09-._~"), "Az09-._~");
}

TEST(PayloadTextTest, SpillPolicy) {
  const BlobSpillPolicy policy{100, 1000, {"public.image"}};
  EXPECT_FALSE(policy.should_spill(99, "public.image.png"));
  EXPECT_TRUE(policy.should_spill(100, "public.image.png"));
  EXPECT_FALSE(policy.should_spill(1000, "public.text"));
  EXPECT_TRUE(policy.should_spill(1001, std::nullopt));
}

TEST(PayloadAccessTest, InlineOnlyAccessors) {
  const std::string streaming = "blob-backed data must be read via a streaming reader";
  EXPECT_EQ(payload::into_bytes(inline_data("public.data", "")).value(), InlineBytes{});
  EXPECT_EQ(payload::into_bytes(kBlob).error().message,
            "into_bytes() requires inline data; " + streaming);
  EXPECT_EQ(payload::as_text(inline_data("public.text", "")).value(), "");
  EXPECT_EQ(payload::as_text(inline_data("public.text", "\xc3\x28")).error().message,
            "data bytes are not valid UTF-8");
  EXPECT_EQ(payload::into_text(inline_data("public.text", "\xc3\x28")).error().message,
            "data bytes are not valid UTF-8");
  EXPECT_EQ(payload::into_text(kBlob).error().message,
            "into_text() requires inline data; " + streaming);
  EXPECT_EQ(payload::as_text(kBlob).error().message,
            "as_text() requires inline data; read blob-backed data via InputData::text() or a "
            "streaming reader");

  EXPECT_TRUE(payload::image_bytes(inline_data("public.png", "x")));
  EXPECT_TRUE(payload::image_bytes(inline_data("public.image", "x")));
  EXPECT_EQ(payload::image_bytes(inline_data("public.data", "x")).error().message,
            "expected image data, got UTI 'public.data'");
  EXPECT_EQ(payload::image_bytes(inline_data("example.raw", "x")).error().message,
            "expected image data, got UTI 'example.raw'");
  EXPECT_EQ(payload::image_bytes(TypedData{"public.png", kBlob.content}).error().message,
            "as_bytes() requires inline data; use bytes() reader or into_bytes() for blob-backed "
            "data");
}

TEST(PayloadAccessTest, InputDataIdsCountUp) {
  const auto a = InputData::make(kBlob);
  const auto b = InputData::make(kBlob);
  ASSERT_EQ(a.id.size(), 18u);
  EXPECT_EQ(a.id.substr(0, 2), "p-");
  EXPECT_EQ(std::stoull(b.id.substr(2), nullptr, 16), std::stoull(a.id.substr(2), nullptr, 16) + 1);
}

TEST(PayloadRecordsTest, JsonForms) {
  const TypedData data{"public.png",
                       BlobHandle{"b", 3, std::nullopt, ComputedHash{HashAlgo::Sha256, "ab"}}};
  const std::string text = record::write_text(data).value();
  EXPECT_EQ(text, R"({"uti":"public.png","content":{"blob":{"id":"b","size":3,"name":null,)"
                  R"("hash":{"kind":"computed","algo":"sha256","hex":"ab"}}}})");
  EXPECT_EQ(record::read_text<TypedData>(text).value(), data);
  // A handle without name and hash reads as none and unknown; other members are ignored.
  EXPECT_EQ(record::read_text<BlobHandle>(R"({"id":"x","size":1,"extra":true})").value(),
            (BlobHandle{"x", 1, std::nullopt, UnknownHash{}}));
  EXPECT_EQ(record::read_text<TypedData>("5").error().message(),
            "invalid type: integer `5`, expected struct TypedData");
  EXPECT_EQ(
      record::read_text<TypedData>(R"({"uti":"u","content":{"bytes":[256]}})").error().message(),
      "invalid value: integer `256`, expected u8");
}

TEST(PayloadSchemaTest, NamedTypesOnceUnderDefs) {
  SchemaDefinitions defs;
  const auto first = defs.reference("TypedData");
  const auto second = defs.reference("TypedData");
  EXPECT_EQ(first, second);
  EXPECT_EQ(first, nlohmann::json({{"$ref", "#/$defs/TypedData"}}));
  const auto& d = defs.definitions();
  for (const char* name : {"TypedData", "DataContent", "BlobHandle", "ContentHash", "HashAlgo"}) {
    EXPECT_TRUE(d.contains(name)) << name;
  }
  EXPECT_EQ(d.size(), 5u);
  EXPECT_EQ(d["TypedData"]["x-plugin-resource"],
            nlohmann::json({{"protocol", "plugin.typed-data"}, {"version", 1}}));
  const auto& hash = d["BlobHandle"]["properties"]["hash"];
  EXPECT_EQ(hash["$ref"], "#/$defs/ContentHash");
  EXPECT_TRUE(hash.contains("description"));
  EXPECT_EQ(hash["default"], nlohmann::json({{"kind", "unknown"}}));
  EXPECT_EQ(d["BlobHandle"]["required"], nlohmann::json({"id", "size"}));
  const auto& unknown = d["ContentHash"]["oneOf"][0];
  EXPECT_EQ(unknown["type"], "object");
  EXPECT_EQ(unknown["required"], nlohmann::json({"kind"}));
  EXPECT_EQ(d["ContentHash"]["oneOf"][1]["required"], nlohmann::json({"kind", "algo", "hex"}));
  EXPECT_EQ(d["DataContent"]["oneOf"][0]["additionalProperties"], false);

  SchemaDefinitions inputs;
  const auto paths = payload_schema("FilePaths", inputs);
  EXPECT_EQ(paths["$ref"], "#/$defs/FilePathsInputSchema");
  EXPECT_EQ(inputs.definitions()["FilePathsInputSchema"]["anyOf"].size(), 4u);
  EXPECT_EQ(inputs.definitions()["FilePathObjectSchema"]["additionalProperties"], false);
}

}  // namespace
}  // namespace velmarin::plugin
