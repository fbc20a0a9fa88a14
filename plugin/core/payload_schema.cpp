// JSON Schemas of the payload records, as the system's schema generator writes them.

#include <string>

#include "plugin/core/payload.hpp"

namespace velmarin::plugin {
namespace {

using Json = nlohmann::json;

Json text_schema() { return {{"type", "string"}}; }
Json text_list_schema() { return {{"type", "array"}, {"items", text_schema()}}; }

Json byte_list_schema() {
  return {{"type", "array"},
          {"items", {{"type", "integer"}, {"format", "uint8"}, {"minimum", 0}, {"maximum", 255}}}};
}

Json with_description(Json schema, std::string_view text) {
  schema["description"] = std::string(text);
  return schema;
}

Json variant_object(std::string_view member, Json payload, std::string_view description) {
  return {{"type", "object"},
          {"properties", {{std::string(member), std::move(payload)}}},
          {"required", {std::string(member)}},
          {"additionalProperties", false},
          {"description", std::string(description)}};
}

Json object_form(std::string_view member, Json schema) {
  return {{"type", "object"},
          {"properties", {{std::string(member), std::move(schema)}}},
          {"required", {std::string(member)}},
          {"additionalProperties", false}};
}

Json hash_algo_schema() {
  return {
      {"oneOf",
       {{{"type", "string"},
         {"const", "blake3"},
         {"description", "BLAKE3 \xe2\x80\x94 the current default for blob store digests."}},
        {{"type", "string"},
         {"const", "sha256"},
         {"description",
          "SHA-256 \xe2\x80\x94 used for the contract/wire/protocol fingerprints in\n`contract_ir` "
          "(design \xc2\xa7"
          "6.2: \"\xe4\xb8\x89\xe4\xb8\xaa\xe6\x8c\x87\xe7\xba\xb9\xe5\x9d\x87\xe9\x87\x87\xe7\x94"
          "\xa8 SHA-256\"). Not used for\nblob content hashing, which stays on BLAKE3."}}}},
      {"description",
       "Identifies the hashing algorithm used to compute a [`ContentHash`].\n\nWire-encoded as a "
       "lowercase snake_case string (e.g. `\"blake3\"`)."}};
}

Json content_hash_schema(SchemaDefinitions& defs) {
  Json unknown = {
      {"type", "object"},
      {"properties", {{"kind", {{"type", "string"}, {"const", "unknown"}}}}},
      {"required", {"kind"}},
      {"description", "No hash available. See enum-level doc for the three motivating sources."}};
  Json computed = {{"type", "object"},
                   {"properties",
                    {{"kind", {{"type", "string"}, {"const", "computed"}}},
                     {"algo", defs.reference("HashAlgo")},
                     {"hex", text_schema()}}},
                   {"required", {"kind", "algo", "hex"}},
                   {"description", "Computed hash with explicit algorithm."}};
  return {{"oneOf", {std::move(unknown), std::move(computed)}},
          {"description",
           "Algorithm-agnostic content hash with explicit \"unknown\" variant.\n\n`Unknown` is "
           "**not** the same as \"empty content\"; it means *this caller did\nnot compute a "
           "hash*. Examples:\n- HTTP response body without a prearranged checksum\n- Inline "
           "`DataContent::Bytes` payloads\n- Test / SDK fixtures that do not exercise "
           "hashing\n\n`hex` is always lowercase, the usual rendering of a BLAKE3 digest, so a "
           "hex text\ncomes back byte for byte after a pass through the JSON form."}};
}

Json blob_handle_schema(SchemaDefinitions& defs) {
  Json hash = defs.reference("ContentHash");
  hash["description"] =
      "Content hash; `ContentHash::Unknown` when the host did not compute one.\n\nThe member "
      "has a default, so older payloads may leave it out and decode as\n`Unknown`; it is not "
      "tied to one algorithm (see `HashAlgo`).";
  hash["default"] = {{"kind", "unknown"}};
  return {{"type", "object"},
          {"properties",
           {{"id", with_description(
                       text_schema(),
                       "Opaque blob-store identifier (ULID, UUID, content hash, \xe2\x80\xa6).")},
            {"size",
             {{"type", "integer"},
              {"format", "uint64"},
              {"minimum", 0},
              {"description", "Total byte size. Always known after sealing."}}},
            {"name",
             {{"type", {"string", "null"}},
              {"description", "Original file name, present only for user-uploaded files."},
              {"default", nullptr}}},
            {"hash", std::move(hash)}}},
          {"required", {"id", "size"}},
          {"description",
           "Handle to an externally-stored binary object.\n\nAlways constructed after a blob is "
           "sealed \xe2\x80\x94 `size` is therefore always\nknown. UTI lives on the enclosing "
           "[`TypedData`], not here."}};
}

Json data_content_schema(SchemaDefinitions& defs) {
  return {{"oneOf",
           {variant_object("bytes", byte_list_schema(),
                           "Inline binary bytes. UTI is described by the enclosing [`TypedData`]."),
            variant_object("blob", defs.reference("BlobHandle"),
                           "Large data stored externally in the blob store.")}},
          {"description",
           "Storage representation of typed data.\n\nThis is an implementation detail \xe2\x80\x94 "
           "callers should work with [`TypedData`]\nand its helper methods rather than matching on "
           "this enum except in\nlow-level I/O code."}};
}

Json typed_data_schema(SchemaDefinitions& defs) {
  return {{"type", "object"},
          {"properties", {{"uti", text_schema()}, {"content", defs.reference("DataContent")}}},
          {"required", {"uti", "content"}},
          {"x-plugin-resource", resource_marker()}};
}

}  // namespace

Json resource_marker() { return {{"protocol", "plugin.typed-data"}, {"version", 1u}}; }

Json SchemaDefinitions::reference(std::string_view name) {
  return reference(
      "plugin_core::payload::" + std::string(name), name,
      [name = std::string(name)](SchemaDefinitions& defs) { return payload_schema(name, defs); });
}

Json SchemaDefinitions::reference(std::string_view identity, std::string_view name,
                                  const Build& build) {
  if (auto known = names_.find(identity); known != names_.end()) {
    return {{"$ref", "#/$defs/" + known->second}};
  }
  std::string key(name);
  for (int n = 2; defs_.contains(key); ++n) key = std::string(name) + std::to_string(n);
  names_.emplace(std::string(identity), key);
  defs_[key] = nullptr;  // a placeholder keeps a type that refers to itself from recursing
  defs_[key] = build(*this);
  return {{"$ref", "#/$defs/" + key}};
}

Json SchemaDefinitions::document(Json root) const {
  root["$schema"] = "https://json-schema.org/draft/2020-12/schema";
  if (!defs_.empty()) root["$defs"] = defs_;
  return root;
}

Json payload_schema(std::string_view name, SchemaDefinitions& defs) {
  if (name == "TypedData") return typed_data_schema(defs);
  if (name == "DataContent") return data_content_schema(defs);
  if (name == "BlobHandle") return blob_handle_schema(defs);
  if (name == "ContentHash") return content_hash_schema(defs);
  if (name == "HashAlgo") return hash_algo_schema();
  if (name == "FilePathObjectSchema") return object_form("path", text_schema());
  if (name == "FilePathsObjectSchema") return object_form("paths", text_list_schema());
  if (name == "UrlObjectSchema") return object_form("url", text_schema());
  if (name == "FilePathInputSchema") {
    return {{"anyOf", {text_schema(), defs.reference("FilePathObjectSchema")}}};
  }
  if (name == "FilePathsInputSchema") {
    return {{"anyOf",
             {text_schema(), text_list_schema(), defs.reference("FilePathObjectSchema"),
              defs.reference("FilePathsObjectSchema")}}};
  }
  if (name == "UrlInputSchema") {
    return {{"anyOf", {text_schema(), defs.reference("UrlObjectSchema")}}};
  }
  if (name == "FilePath") {
    return with_description(defs.reference("FilePathInputSchema"),
                            "A file path as text: a function that takes it suits the content "
                            "`path`.\nOn the wire and in the contract it is a plain string.");
  }
  if (name == "FilePaths") {
    return with_description(defs.reference("FilePathsInputSchema"),
                            "A list of file paths: a function that takes it suits the content "
                            "`path`\nfor each item. On the wire and in the contract it is a list "
                            "of strings.");
  }
  if (name == "Url") {
    return with_description(defs.reference("UrlInputSchema"),
                            "A link as text: a function that takes it suits the content `url`. "
                            "On the\nwire and in the contract it is a plain string.");
  }
  return Json::object();
}

}  // namespace velmarin::plugin
