#include "plugin/contracts/compute_records.hpp"

#include <array>
#include <span>

namespace velmarin::plugin::contracts {
namespace {

using Json = nlohmann::json;

enum class Kind : std::uint8_t {
  Text,
  Flag,
  Count,
  Time,
  Bytes,
  TextList,
  Payload,
  Hmac,
  Signature
};

struct FieldSpec {
  std::string_view name;
  Kind kind;
  bool optional = false;
  const char* default_json = nullptr;  // the reader's value for an absent member, as JSON
};

struct RecordSpec {
  std::string_view module;
  std::string_view name;
  std::span<const FieldSpec> fields;
};

constexpr std::string_view kCrypto = "plugin_contract_compute::crypto";
constexpr std::string_view kFs = "plugin_contract_core::fs";

constexpr FieldSpec kHmacReq[] = {
    {"algo", Kind::Hmac}, {"key", Kind::Payload}, {"data", Kind::Payload}};
constexpr FieldSpec kHmacResp[] = {{"mac", Kind::Bytes}};
constexpr FieldSpec kSignReq[] = {
    {"algo", Kind::Signature}, {"key", Kind::Payload}, {"data", Kind::Payload}};
constexpr FieldSpec kSignResp[] = {{"signature", Kind::Bytes}};
constexpr FieldSpec kVerifyReq[] = {{"algo", Kind::Signature},
                                    {"key", Kind::Payload},
                                    {"data", Kind::Payload},
                                    {"signature", Kind::Payload}};
constexpr FieldSpec kVerifyResp[] = {{"valid", Kind::Flag}};
constexpr FieldSpec kReadReq[] = {{"file_id", Kind::Text},
                                  {"offset", Kind::Count, false, "0"},
                                  {"len", Kind::Count, true, "null"}};
constexpr FieldSpec kData[] = {{"data", Kind::Payload}};
constexpr FieldSpec kWriteReq[] = {
    {"file_id", Kind::Text}, {"data", Kind::Payload}, {"append", Kind::Flag, false, "false"}};
constexpr FieldSpec kWriteResp[] = {{"written", Kind::Count}};
constexpr FieldSpec kFileId[] = {{"file_id", Kind::Text}};
constexpr FieldSpec kListDirResp[] = {{"entries", Kind::TextList}};
constexpr FieldSpec kMetadataResp[] = {{"is_file", Kind::Flag},
                                       {"is_dir", Kind::Flag},
                                       {"len", Kind::Count},
                                       {"modified_unix", Kind::Time, true},
                                       {"created_unix", Kind::Time, true}};
constexpr FieldSpec kDeleteResp[] = {{"success", Kind::Flag}};

constexpr std::array<RecordSpec, 16> kRecords = {{
    {kCrypto, "CryptoHmacReq", kHmacReq},
    {kCrypto, "CryptoHmacResp", kHmacResp},
    {kCrypto, "CryptoSignReq", kSignReq},
    {kCrypto, "CryptoSignResp", kSignResp},
    {kCrypto, "CryptoVerifyReq", kVerifyReq},
    {kCrypto, "CryptoVerifyResp", kVerifyResp},
    {kFs, "FsReadReq", kReadReq},
    {kFs, "FsReadResp", kData},
    {kFs, "FsWriteReq", kWriteReq},
    {kFs, "FsWriteResp", kWriteResp},
    {kFs, "FsListDirReq", kFileId},
    {kFs, "FsListDirResp", kListDirResp},
    {kFs, "FsMetadataReq", kFileId},
    {kFs, "FsMetadataResp", kMetadataResp},
    {kFs, "FsDeleteReq", kFileId},
    {kFs, "FsDeleteResp", kDeleteResp},
}};

Json enum_reference(std::string_view name, std::initializer_list<const char*> values,
                    SchemaDefinitions& defs) {
  Json list = Json::array();
  for (const char* v : values) list.push_back(v);
  return defs.reference(std::string(kCrypto) + "::" + std::string(name), name,
                        [list](SchemaDefinitions&) {
                          return Json{{"type", "string"}, {"enum", list}};
                        });
}

Json kind_schema(Kind kind, SchemaDefinitions& defs) {
  switch (kind) {
    case Kind::Text:
      return {{"type", "string"}};
    case Kind::Flag:
      return {{"type", "boolean"}};
    case Kind::Count:
      return {{"type", "integer"}, {"format", "uint64"}, {"minimum", 0}};
    case Kind::Time:
      return {{"type", "integer"}, {"format", "int64"}};
    case Kind::Bytes:
      return {
          {"type", "array"},
          {"items", {{"type", "integer"}, {"format", "uint8"}, {"minimum", 0}, {"maximum", 255}}}};
    case Kind::TextList:
      return {{"type", "array"}, {"items", {{"type", "string"}}}};
    case Kind::Payload:
      return defs.reference("TypedData");
    case Kind::Hmac:
      return enum_reference("HmacAlgorithm", {"sha256", "sha512"}, defs);
    case Kind::Signature:
      return enum_reference("SignatureAlgorithm", {"ed25519"}, defs);
  }
  return Json::object();
}

Json field_schema(const FieldSpec& field, SchemaDefinitions& defs) {
  Json schema = kind_schema(field.kind, defs);
  if (field.optional) schema["type"] = Json::array({schema["type"], "null"});
  if (field.default_json) schema["default"] = Json::parse(field.default_json);
  return schema;
}

Json record_schema(const RecordSpec& spec, SchemaDefinitions& defs) {
  Json properties = Json::object();
  Json required = Json::array();
  for (const auto& field : spec.fields) {
    properties[std::string(field.name)] = field_schema(field, defs);
    if (!field.optional && !field.default_json) required.push_back(field.name);
  }
  return {
      {"type", "object"}, {"properties", std::move(properties)}, {"required", std::move(required)}};
}

}  // namespace

Json record_schema_reference(std::string_view record, SchemaDefinitions& defs) {
  for (const auto& spec : kRecords) {
    if (spec.name != record) continue;
    return defs.reference(std::string(spec.module) + "::" + std::string(spec.name), spec.name,
                          [&spec](SchemaDefinitions& d) { return record_schema(spec, d); });
  }
  return Json::object();
}

Json record_schema_document(std::string_view record) {
  SchemaDefinitions defs;
  Json root = record_schema_reference(record, defs);
  root["title"] = "Json";
  root["description"] = "JSON payload wrapper.";
  return defs.document(std::move(root));
}

}  // namespace velmarin::plugin::contracts
