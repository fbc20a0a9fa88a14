#pragma once

// The requests and options of the host operations as the runtime services decode them, with
// their JSON forms (the same names and taggings as the contract types of operation_types.hpp),
// so that the typed decoder reads them out of a port's value. Text is UTF-8 and checks count
// its bytes. A secret field holds a reference to a secret, never the secret.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/record/record.hpp"
#include "plugin/core/payload.hpp"

namespace velmarin::plugin::operation {

using Bytes = std::vector<std::uint8_t>;

// Language models.

enum class LlmRole : std::uint8_t { System, User, Assistant };
constexpr auto json_form(record::tag<LlmRole>) {
  return record::unit_enum<LlmRole>("LlmRole", record::unit(LlmRole::System, "system"),
                                    record::unit(LlmRole::User, "user"),
                                    record::unit(LlmRole::Assistant, "assistant"));
}

struct LlmTextPart {
  std::string text;
  friend bool operator==(const LlmTextPart&, const LlmTextPart&) = default;
};
struct LlmOpaquePart {
  Bytes sealed;
  friend bool operator==(const LlmOpaquePart&, const LlmOpaquePart&) = default;
};
struct LlmDataPart {
  TypedData data;
  friend bool operator==(const LlmDataPart&, const LlmDataPart&) = default;
};
using LlmPart = std::variant<LlmTextPart, LlmOpaquePart, LlmDataPart>;

constexpr auto json_form(record::tag<LlmPart>) {
  return record::internal_enum<LlmPart>(
      "LlmPart", "type",
      record::struct_variant<LlmTextPart>("Text", "text",
                                          record::field("text", &LlmTextPart::text)),
      record::struct_variant<LlmOpaquePart>("Opaque", "opaque",
                                            record::field("sealed", &LlmOpaquePart::sealed)),
      record::struct_variant<LlmDataPart>("Data", "data",
                                          record::field("data", &LlmDataPart::data)));
}

struct LlmMessage {
  LlmRole role = LlmRole::User;
  std::vector<LlmPart> parts;
  friend bool operator==(const LlmMessage&, const LlmMessage&) = default;
};
constexpr auto json_form(record::tag<LlmMessage>) {
  return record::record_form<LlmMessage>("LlmMessage", record::field("role", &LlmMessage::role),
                                         record::field("parts", &LlmMessage::parts));
}

struct LlmChatReq {
  std::vector<LlmMessage> messages;
};
constexpr auto json_form(record::tag<LlmChatReq>) {
  return record::record_form<LlmChatReq>("LlmChatReq",
                                         record::field("messages", &LlmChatReq::messages));
}

struct LlmChatIntoReq {
  std::vector<LlmMessage> messages;
  bool lenient = false;
};
constexpr auto json_form(record::tag<LlmChatIntoReq>) {
  return record::record_form<LlmChatIntoReq>(
      "LlmChatIntoReq", record::field("messages", &LlmChatIntoReq::messages),
      record::field("lenient", &LlmChatIntoReq::lenient).or_default());
}

enum class LlmTier : std::uint8_t { Default, Fast, Smart };
constexpr auto json_form(record::tag<LlmTier>) {
  return record::unit_enum<LlmTier>("LlmTier", record::unit(LlmTier::Default, "default"),
                                    record::unit(LlmTier::Fast, "fast"),
                                    record::unit(LlmTier::Smart, "smart"));
}

enum class LlmReasoning : std::uint8_t { Off, Low, Medium, High };
constexpr auto json_form(record::tag<LlmReasoning>) {
  return record::unit_enum<LlmReasoning>("LlmReasoning", record::unit(LlmReasoning::Off, "off"),
                                         record::unit(LlmReasoning::Low, "low"),
                                         record::unit(LlmReasoning::Medium, "medium"),
                                         record::unit(LlmReasoning::High, "high"));
}

struct LlmOutputText {
  friend bool operator==(const LlmOutputText&, const LlmOutputText&) = default;
};
struct LlmOutputJson {
  std::string name;
  nlohmann::json schema;
  friend bool operator==(const LlmOutputJson&, const LlmOutputJson&) = default;
};
using LlmOutput = std::variant<LlmOutputText, LlmOutputJson>;
constexpr auto json_form(record::tag<LlmOutput>) {
  return record::internal_enum<LlmOutput>(
      "LlmOutput", "type", record::unit_variant<LlmOutputText>("Text", "text"),
      record::struct_variant<LlmOutputJson>("Json", "json",
                                            record::field("name", &LlmOutputJson::name),
                                            record::field("schema", &LlmOutputJson::schema)));
}

struct LlmChatOpts {
  LlmTier tier = LlmTier::Default;
  bool local_only = false;
  std::optional<std::string> model;
  std::optional<std::uint32_t> max_output_tokens;
  LlmReasoning reasoning = LlmReasoning::Off;
  std::optional<float> temperature;
  LlmOutput output = LlmOutputText{};
};
constexpr auto json_form(record::tag<LlmChatOpts>) {
  return record::record_form<LlmChatOpts>(
      "LlmChatOpts", record::field("tier", &LlmChatOpts::tier).or_default(),
      record::field("local_only", &LlmChatOpts::local_only).or_default(),
      record::field("model", &LlmChatOpts::model).or_default(),
      record::field("max_output_tokens", &LlmChatOpts::max_output_tokens).or_default(),
      record::field("reasoning", &LlmChatOpts::reasoning).or_default(),
      record::field("temperature", &LlmChatOpts::temperature).or_default(),
      record::field("output", &LlmChatOpts::output).or_default());
}

struct LlmEmbedReq {
  std::vector<std::string> inputs;
};
constexpr auto json_form(record::tag<LlmEmbedReq>) {
  return record::record_form<LlmEmbedReq>("LlmEmbedReq",
                                          record::field("inputs", &LlmEmbedReq::inputs));
}

enum class LlmEmbedKind : std::uint8_t { Query, Document };
constexpr auto json_form(record::tag<LlmEmbedKind>) {
  return record::unit_enum<LlmEmbedKind>("LlmEmbedKind", record::unit(LlmEmbedKind::Query, "query"),
                                         record::unit(LlmEmbedKind::Document, "document"));
}

struct LlmEmbedOpts {
  LlmEmbedKind kind = LlmEmbedKind::Query;
  std::optional<std::uint32_t> dimensions;
  std::optional<std::string> model;
};
constexpr auto json_form(record::tag<LlmEmbedOpts>) {
  return record::record_form<LlmEmbedOpts>(
      "LlmEmbedOpts", record::field("kind", &LlmEmbedOpts::kind).or_default(),
      record::field("dimensions", &LlmEmbedOpts::dimensions).or_default(),
      record::field("model", &LlmEmbedOpts::model).or_default());
}

// HTTP and MCP.

enum class HttpMethod : std::uint8_t { Get, Head, Post, Put, Patch, Delete, Options };
constexpr auto json_form(record::tag<HttpMethod>) {
  return record::unit_enum<HttpMethod>(
      "HttpMethod", record::unit(HttpMethod::Get, "get"), record::unit(HttpMethod::Head, "head"),
      record::unit(HttpMethod::Post, "post"), record::unit(HttpMethod::Put, "put"),
      record::unit(HttpMethod::Patch, "patch"), record::unit(HttpMethod::Delete, "delete"),
      record::unit(HttpMethod::Options, "options"));
}

struct HttpHeader {
  std::string name;
  std::string value;
  friend bool operator==(const HttpHeader&, const HttpHeader&) = default;
};
constexpr auto json_form(record::tag<HttpHeader>) {
  return record::record_form<HttpHeader>("HttpHeader", record::field("name", &HttpHeader::name),
                                         record::field("value", &HttpHeader::value));
}

struct HttpAuthBearer {
  std::string secret;
  friend bool operator==(const HttpAuthBearer&, const HttpAuthBearer&) = default;
};
struct HttpAuthHeader {
  std::string name;
  std::string secret;
  std::string prefix;
  friend bool operator==(const HttpAuthHeader&, const HttpAuthHeader&) = default;
};
using HttpAuth = std::variant<HttpAuthBearer, HttpAuthHeader>;
constexpr auto json_form(record::tag<HttpAuth>) {
  return record::external_enum<HttpAuth>(
      "HttpAuth",
      record::struct_variant<HttpAuthBearer>("Bearer", "bearer",
                                             record::field("secret", &HttpAuthBearer::secret)),
      record::struct_variant<HttpAuthHeader>(
          "Header", "header", record::field("name", &HttpAuthHeader::name),
          record::field("secret", &HttpAuthHeader::secret),
          record::field("prefix", &HttpAuthHeader::prefix).or_default()));
}

struct HttpSecretQuery {
  std::string name;
  std::string secret;
  friend bool operator==(const HttpSecretQuery&, const HttpSecretQuery&) = default;
};
struct HttpSecretForm {
  std::string name;
  std::string secret;
  friend bool operator==(const HttpSecretForm&, const HttpSecretForm&) = default;
};
struct HttpSecretJson {
  std::string pointer;
  std::string secret;
  friend bool operator==(const HttpSecretJson&, const HttpSecretJson&) = default;
};
using HttpSecret = std::variant<HttpSecretQuery, HttpSecretForm, HttpSecretJson>;
constexpr auto json_form(record::tag<HttpSecret>) {
  return record::external_enum<HttpSecret>(
      "HttpSecret",
      record::struct_variant<HttpSecretQuery>("Query", "query",
                                              record::field("name", &HttpSecretQuery::name),
                                              record::field("secret", &HttpSecretQuery::secret)),
      record::struct_variant<HttpSecretForm>("Form", "form",
                                             record::field("name", &HttpSecretForm::name),
                                             record::field("secret", &HttpSecretForm::secret)),
      record::struct_variant<HttpSecretJson>("Json", "json",
                                             record::field("pointer", &HttpSecretJson::pointer),
                                             record::field("secret", &HttpSecretJson::secret)));
}

struct HttpRequestReq {
  HttpMethod method = HttpMethod::Get;
  std::string url;
  std::vector<HttpHeader> headers;
  std::optional<TypedData> body;
  std::optional<HttpAuth> auth;
  std::vector<HttpSecret> secrets;
};
constexpr auto json_form(record::tag<HttpRequestReq>) {
  return record::record_form<HttpRequestReq>(
      "HttpRequestReq", record::field("method", &HttpRequestReq::method),
      record::field("url", &HttpRequestReq::url),
      record::field("headers", &HttpRequestReq::headers).or_default(),
      record::field("body", &HttpRequestReq::body).or_default(),
      record::field("auth", &HttpRequestReq::auth).or_default(),
      record::field("secrets", &HttpRequestReq::secrets).or_default());
}

// HttpRequestOpts, McpOpts.
struct TimeoutOpts {
  std::optional<std::uint32_t> timeout_ms;
};
constexpr auto json_form(record::tag<TimeoutOpts>) {
  return record::record_form<TimeoutOpts>(
      "TimeoutOpts", record::field("timeout_ms", &TimeoutOpts::timeout_ms).or_default());
}

struct McpServer {
  std::string url;
  std::vector<HttpHeader> headers;
  std::optional<HttpAuth> auth;
};
constexpr auto json_form(record::tag<McpServer>) {
  return record::record_form<McpServer>("McpServer", record::field("url", &McpServer::url),
                                        record::field("headers", &McpServer::headers).or_default(),
                                        record::field("auth", &McpServer::auth).or_default());
}

struct McpListToolsReq {
  McpServer server;
};
constexpr auto json_form(record::tag<McpListToolsReq>) {
  return record::record_form<McpListToolsReq>("McpListToolsReq",
                                              record::field("server", &McpListToolsReq::server));
}

struct McpCallToolReq {
  McpServer server;
  std::string tool;
  nlohmann::json arguments;
};
constexpr auto json_form(record::tag<McpCallToolReq>) {
  return record::record_form<McpCallToolReq>(
      "McpCallToolReq", record::field("server", &McpCallToolReq::server),
      record::field("tool", &McpCallToolReq::tool),
      record::field("arguments", &McpCallToolReq::arguments));
}

// Files, blobs, store and secrets. Identifiers of readers, cursors and writers are newtypes
// around a string in the contract and plain strings here.

struct FsNextDirPageReq {
  std::string dir;
  std::uint32_t max_scanned = 0;
};
constexpr auto json_form(record::tag<FsNextDirPageReq>) {
  return record::record_form<FsNextDirPageReq>(
      "FsNextDirPageReq", record::field("dir", &FsNextDirPageReq::dir),
      record::field("max_scanned", &FsNextDirPageReq::max_scanned));
}

struct FsReadReq {
  std::string path;
  std::uint64_t offset = 0;
  std::uint32_t len = 0;
};
constexpr auto json_form(record::tag<FsReadReq>) {
  return record::record_form<FsReadReq>("FsReadReq", record::field("path", &FsReadReq::path),
                                        record::field("offset", &FsReadReq::offset),
                                        record::field("len", &FsReadReq::len));
}

struct FsReadAtReq {
  std::string reader;
  std::uint64_t offset = 0;
  std::uint32_t len = 0;
};
constexpr auto json_form(record::tag<FsReadAtReq>) {
  return record::record_form<FsReadAtReq>(
      "FsReadAtReq", record::field("reader", &FsReadAtReq::reader),
      record::field("offset", &FsReadAtReq::offset), record::field("len", &FsReadAtReq::len));
}

enum class FsWriteMode : std::uint8_t { Replace, Append };
constexpr auto json_form(record::tag<FsWriteMode>) {
  return record::unit_enum<FsWriteMode>("FsWriteMode",
                                        record::unit(FsWriteMode::Replace, "replace"),
                                        record::unit(FsWriteMode::Append, "append"));
}

struct FsWriteReq {
  std::string path;
  Bytes bytes;
  FsWriteMode mode = FsWriteMode::Replace;
};
constexpr auto json_form(record::tag<FsWriteReq>) {
  return record::record_form<FsWriteReq>("FsWriteReq", record::field("path", &FsWriteReq::path),
                                         record::field("bytes", &FsWriteReq::bytes),
                                         record::field("mode", &FsWriteReq::mode));
}

struct BlobCreateReq {
  std::string uti;
};
constexpr auto json_form(record::tag<BlobCreateReq>) {
  return record::record_form<BlobCreateReq>("BlobCreateReq",
                                            record::field("uti", &BlobCreateReq::uti));
}

struct BlobWriteReq {
  std::string writer;
  Bytes bytes;
};
constexpr auto json_form(record::tag<BlobWriteReq>) {
  return record::record_form<BlobWriteReq>("BlobWriteReq",
                                           record::field("writer", &BlobWriteReq::writer),
                                           record::field("bytes", &BlobWriteReq::bytes));
}

struct BlobReadReq {
  TypedData data;
  std::uint64_t offset = 0;
  std::uint32_t len = 0;
};
constexpr auto json_form(record::tag<BlobReadReq>) {
  return record::record_form<BlobReadReq>("BlobReadReq", record::field("data", &BlobReadReq::data),
                                          record::field("offset", &BlobReadReq::offset),
                                          record::field("len", &BlobReadReq::len));
}

// StoreKeyReq, SecretsKeyReq.
struct KeyReq {
  std::string key;
};
constexpr auto json_form(record::tag<KeyReq>) {
  return record::record_form<KeyReq>("KeyReq", record::field("key", &KeyReq::key));
}

struct StoreSetReq {
  std::string key;
  Bytes value;
};
constexpr auto json_form(record::tag<StoreSetReq>) {
  return record::record_form<StoreSetReq>("StoreSetReq", record::field("key", &StoreSetReq::key),
                                          record::field("value", &StoreSetReq::value));
}

struct StoreListReq {
  std::string prefix;
  std::optional<std::string> after;
};
constexpr auto json_form(record::tag<StoreListReq>) {
  return record::record_form<StoreListReq>(
      "StoreListReq", record::field("prefix", &StoreListReq::prefix),
      record::field("after", &StoreListReq::after).or_default());
}

struct SecretsSetReq {
  std::string key;
  std::string value;
};
constexpr auto json_form(record::tag<SecretsSetReq>) {
  return record::record_form<SecretsSetReq>("SecretsSetReq",
                                            record::field("key", &SecretsSetReq::key),
                                            record::field("value", &SecretsSetReq::value));
}

// Logs, events, output, random, notifications, recognition, progress.

enum class LogLevel : std::uint8_t { Trace, Debug, Info, Warn, Error };
constexpr auto json_form(record::tag<LogLevel>) {
  return record::unit_enum<LogLevel>(
      "LogLevel", record::unit(LogLevel::Trace, "trace"), record::unit(LogLevel::Debug, "debug"),
      record::unit(LogLevel::Info, "info"), record::unit(LogLevel::Warn, "warn"),
      record::unit(LogLevel::Error, "error"));
}

struct LogEmitReq {
  LogLevel level = LogLevel::Info;
  std::string message;
};
constexpr auto json_form(record::tag<LogEmitReq>) {
  return record::record_form<LogEmitReq>("LogEmitReq", record::field("level", &LogEmitReq::level),
                                         record::field("message", &LogEmitReq::message));
}

struct EventPublishReq {
  std::string name;
  nlohmann::json data;
};
constexpr auto json_form(record::tag<EventPublishReq>) {
  return record::record_form<EventPublishReq>("EventPublishReq",
                                              record::field("name", &EventPublishReq::name),
                                              record::field("data", &EventPublishReq::data));
}

// OutputWriteReq and the other one-field byte records.
struct BytesRecord {
  Bytes bytes;
};
constexpr auto json_form(record::tag<BytesRecord>) {
  return record::record_form<BytesRecord>("BytesRecord",
                                          record::field("bytes", &BytesRecord::bytes));
}

struct RandomBytesReq {
  std::uint32_t len = 0;
};
constexpr auto json_form(record::tag<RandomBytesReq>) {
  return record::record_form<RandomBytesReq>("RandomBytesReq",
                                             record::field("len", &RandomBytesReq::len));
}

enum class NotifyLevel : std::uint8_t { Info, Warn, Error };
constexpr auto json_form(record::tag<NotifyLevel>) {
  return record::unit_enum<NotifyLevel>("NotifyLevel", record::unit(NotifyLevel::Info, "info"),
                                        record::unit(NotifyLevel::Warn, "warn"),
                                        record::unit(NotifyLevel::Error, "error"));
}

struct NotifySendReq {
  std::string title;
  std::string body;
  NotifyLevel level = NotifyLevel::Info;
  std::optional<std::string> icon;
};
constexpr auto json_form(record::tag<NotifySendReq>) {
  return record::record_form<NotifySendReq>(
      "NotifySendReq", record::field("title", &NotifySendReq::title),
      record::field("body", &NotifySendReq::body),
      record::field("level", &NotifySendReq::level).or_default(),
      record::field("icon", &NotifySendReq::icon).or_default());
}

struct OcrRecognizeReq {
  TypedData image;
};
constexpr auto json_form(record::tag<OcrRecognizeReq>) {
  return record::record_form<OcrRecognizeReq>("OcrRecognizeReq",
                                              record::field("image", &OcrRecognizeReq::image));
}

enum class OcrDetail : std::uint8_t { Text, Line };
constexpr auto json_form(record::tag<OcrDetail>) {
  return record::unit_enum<OcrDetail>("OcrDetail", record::unit(OcrDetail::Text, "text"),
                                      record::unit(OcrDetail::Line, "line"));
}

struct OcrRecognizeOpts {
  OcrDetail detail = OcrDetail::Text;
  std::vector<std::string> languages;
};
constexpr auto json_form(record::tag<OcrRecognizeOpts>) {
  return record::record_form<OcrRecognizeOpts>(
      "OcrRecognizeOpts", record::field("detail", &OcrRecognizeOpts::detail).or_default(),
      record::field("languages", &OcrRecognizeOpts::languages).or_default());
}

struct CallProgressReq {
  std::string stage;
  std::optional<double> fraction;
  std::optional<std::uint64_t> bytes;
  std::optional<std::uint64_t> total;
};
constexpr auto json_form(record::tag<CallProgressReq>) {
  return record::record_form<CallProgressReq>(
      "CallProgressReq", record::field("stage", &CallProgressReq::stage),
      record::field("fraction", &CallProgressReq::fraction).or_default(),
      record::field("bytes", &CallProgressReq::bytes).or_default(),
      record::field("total", &CallProgressReq::total).or_default());
}

}  // namespace velmarin::plugin::operation
