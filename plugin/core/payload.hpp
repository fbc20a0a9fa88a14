#pragma once

// Data that crosses the plugin boundary: a uniform type identifier and its content, held
// inline or in the blob store behind a handle. What the plugin system does with it apart from
// storing it: reading it as text or JSON, choosing what a preview opens, describing it as HTML.

#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/record/record.hpp"
#include "plugin/core/failure.hpp"
#include "plugin/core/hash.hpp"

namespace velmarin::plugin {

struct BlobHandle {
  std::string id;
  std::uint64_t size = 0;
  std::optional<std::string> name;
  ContentHash hash = UnknownHash{};
  friend bool operator==(const BlobHandle&, const BlobHandle&) = default;
};

constexpr auto json_form(record::tag<BlobHandle>) {
  using namespace record;
  return record_form<BlobHandle>(
      "BlobHandle", field("id", &BlobHandle::id), field("size", &BlobHandle::size),
      field("name", &BlobHandle::name).or_default(), field("hash", &BlobHandle::hash).or_default());
}

using InlineBytes = std::vector<std::uint8_t>;
using DataContent = std::variant<InlineBytes, BlobHandle>;

constexpr auto json_form(record::tag<DataContent>) {
  using namespace record;
  return external_enum<DataContent>("DataContent", newtype_variant<InlineBytes>("Bytes", "bytes"),
                                    newtype_variant<BlobHandle>("Blob", "blob"));
}

struct TypedData {
  std::string uti;
  DataContent content;
  friend bool operator==(const TypedData&, const TypedData&) = default;

  const InlineBytes* inline_bytes() const noexcept { return std::get_if<InlineBytes>(&content); }
  const BlobHandle* blob() const noexcept { return std::get_if<BlobHandle>(&content); }

  // The inline content parsed as one JSON document (trailing blanks allowed).
  std::expected<nlohmann::json, Failure> to_json() const;
};

constexpr auto json_form(record::tag<TypedData>) {
  using namespace record;
  return record_form<TypedData>("TypedData", field("uti", &TypedData::uti),
                                field("content", &TypedData::content));
}

// The unit a preview shows.
struct PayloadItem {
  std::string id;
  TypedData data;
  std::map<std::string, nlohmann::json, std::less<>> metadata;
};

struct PreviewUrl {
  std::string url;
  friend bool operator==(const PreviewUrl&, const PreviewUrl&) = default;
};
struct PreviewPath {
  std::string path;
  friend bool operator==(const PreviewPath&, const PreviewPath&) = default;
};
struct NoPreview {
  friend bool operator==(const NoPreview&, const NoPreview&) = default;
};
using PreviewTarget = std::variant<PreviewUrl, PreviewPath, NoPreview>;

namespace payload {

// The link or path a plugin put in the item's metadata. The text is the plugin's: whoever
// opens it must pass it through the opener's own checks first.
PreviewTarget preview_target(const PayloadItem& item);
// A small HTML description of the item.
std::string describe(const PayloadItem& item);

std::expected<std::string_view, Failure> as_text(const TypedData& data);
std::expected<std::string, Failure> into_text(TypedData data);
std::expected<InlineBytes, Failure> into_bytes(TypedData data);
std::expected<const InlineBytes*, Failure> image_bytes(const TypedData& data);
// "p-" and 16 lower-case hex digits of one process-wide counter, from 0.
std::string next_part_id();

}  // namespace payload

// One piece of typed data as a call holds it, under an id unique in this process:
// "p-0000000000000000", "p-0000000000000001", ...
struct InputData {
  std::string id;
  TypedData data;

  static InputData make(TypedData data);
};

std::string html_escape(std::string_view text);
// Keeps ASCII letters, digits and "-._~"; every other byte becomes "%XX".
std::string percent_encode(std::string_view text);

struct BlobSpillPolicy {
  std::uint64_t min_bytes = 0;
  std::uint64_t max_inline_bytes = 0;
  std::vector<std::string> uti_prefixes;

  bool should_spill(std::uint64_t size, std::optional<std::string_view> uti) const;
};

// JSON Schemas of records, as the schema generator writes them: each named type is stored once
// under "$defs" and referenced by "$ref". A type is known by its identity (its module path and
// name); a second identity with a name already taken gets the name followed by 2, 3, ...
class SchemaDefinitions {
 public:
  using Build = std::function<nlohmann::json(SchemaDefinitions&)>;

  // A reference to the named payload type, adding its schema to the definitions on first use.
  nlohmann::json reference(std::string_view name);
  // A reference to the type of this identity, built by `build` the first time it is met.
  nlohmann::json reference(std::string_view identity, std::string_view name, const Build& build);
  const nlohmann::json& definitions() const noexcept { return defs_; }
  // {"$schema": ..., "$defs": ...} around a root schema.
  nlohmann::json document(nlohmann::json root) const;

 private:
  nlohmann::json defs_ = nlohmann::json::object();
  std::map<std::string, std::string, std::less<>> names_;  // identity -> name under "$defs"
};

// The schema of one named payload type ("TypedData", "DataContent", "BlobHandle",
// "ContentHash", "HashAlgo", the input forms, their object forms and "FilePath", "FilePaths",
// "Url"); nested named types are referenced through the definitions.
nlohmann::json payload_schema(std::string_view name, SchemaDefinitions& defs);

// The marker of a schema that describes typed data.
nlohmann::json resource_marker();

}  // namespace velmarin::plugin
