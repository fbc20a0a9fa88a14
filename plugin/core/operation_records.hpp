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
  using namespace record;
  return unit_enum<LlmRole>("LlmRole", unit(LlmRole::System, "system"), unit(LlmRole::User, "user"),
                            unit(LlmRole::Assistant, "assistant"));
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
  using namespace record;
  return internal_enum<LlmPart>(
      "LlmPart", "type",
      struct_variant<LlmTextPart>("Text", "text", field("text", &LlmTextPart::text)),
      struct_variant<LlmOpaquePart>("Opaque", "opaque", field("sealed", &LlmOpaquePart::sealed)),
      struct_variant<LlmDataPart>("Data", "data", field("data", &LlmDataPart::data)));
}

struct LlmMessage {
  LlmRole role = LlmRole::User;
  std::vector<LlmPart> parts;
  friend bool operator==(const LlmMessage&, const LlmMessage&) = default;
};
constexpr auto json_form(record::tag<LlmMessage>) {
  using namespace record;
  return record_form<LlmMessage>("LlmMessage", field("role", &LlmMessage::role),
                                 field("parts", &LlmMessage::parts));
}

struct LlmChatReq {
  std::vector<LlmMessage> messages;
};
constexpr auto json_form(record::tag<LlmChatReq>) {
  using namespace record;
  return record_form<LlmChatReq>("LlmChatReq", field("messages", &LlmChatReq::messages));
}

struct LlmChatIntoReq {
  std::vector<LlmMessage> messages;
  bool lenient = false;
};
constexpr auto json_form(record::tag<LlmChatIntoReq>) {
  using namespace record;
  return record_form<LlmChatIntoReq>("LlmChatIntoReq", field("messages", &LlmChatIntoReq::messages),
                                     field("lenient", &LlmChatIntoReq::lenient).or_default());
}

enum class LlmTier : std::uint8_t { Default, Fast, Smart };
constexpr auto json_form(record::tag<LlmTier>) {
  using namespace record;
  return unit_enum<LlmTier>("LlmTier", unit(LlmTier::Default, "default"),
                            unit(LlmTier::Fast, "fast"), unit(LlmTier::Smart, "smart"));
}

enum class LlmReasoning : std::uint8_t { Off, Low, Medium, High };
constexpr auto json_form(record::tag<LlmReasoning>) {
  using namespace record;
  return unit_enum<LlmReasoning>(
      "LlmReasoning", unit(LlmReasoning::Off, "off"), unit(LlmReasoning::Low, "low"),
      unit(LlmReasoning::Medium, "medium"), unit(LlmReasoning::High, "high"));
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
  using namespace record;
  return internal_enum<LlmOutput>(
      "LlmOutput", "type", unit_variant<LlmOutputText>("Text", "text"),
      struct_variant<LlmOutputJson>("Json", "json", field("name", &LlmOutputJson::name),
                                    field("schema", &LlmOutputJson::schema)));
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
  using namespace record;
  return record_form<LlmChatOpts>(
      "LlmChatOpts", field("tier", &LlmChatOpts::tier).or_default(),
      field("local_only", &LlmChatOpts::local_only).or_default(),
      field("model", &LlmChatOpts::model).or_default(),
      field("max_output_tokens", &LlmChatOpts::max_output_tokens).or_default(),
      field("reasoning", &LlmChatOpts::reasoning).or_default(),
      field("temperature", &LlmChatOpts::temperature).or_default(),
      field("output", &LlmChatOpts::output).or_default());
}

struct LlmEmbedReq {
  std::vector<std::string> inputs;
};
constexpr auto json_form(record::tag<LlmEmbedReq>) {
  using namespace record;
  return record_form<LlmEmbedReq>("LlmEmbedReq", field("inputs", &LlmEmbedReq::inputs));
}

enum class LlmEmbedKind : std::uint8_t { Query, Document };
constexpr auto json_form(record::tag<LlmEmbedKind>) {
  using namespace record;
  return unit_enum<LlmEmbedKind>("LlmEmbedKind", unit(LlmEmbedKind::Query, "query"),
                                 unit(LlmEmbedKind::Document, "document"));
}

struct LlmEmbedOpts {
  LlmEmbedKind kind = LlmEmbedKind::Query;
  std::optional<std::uint32_t> dimensions;
  std::optional<std::string> model;
};
constexpr auto json_form(record::tag<LlmEmbedOpts>) {
  using namespace record;
  return record_form<LlmEmbedOpts>("LlmEmbedOpts", field("kind", &LlmEmbedOpts::kind).or_default(),
                                   field("dimensions", &LlmEmbedOpts::dimensions).or_default(),
                                   field("model", &LlmEmbedOpts::model).or_default());
}

// HTTP and MCP.

enum class HttpMethod : std::uint8_t { Get, Head, Post, Put, Patch, Delete, Options };
constexpr auto json_form(record::tag<HttpMethod>) {
  using namespace record;
  return unit_enum<HttpMethod>("HttpMethod", unit(HttpMethod::Get, "get"),
                               unit(HttpMethod::Head, "head"), unit(HttpMethod::Post, "post"),
                               unit(HttpMethod::Put, "put"), unit(HttpMethod::Patch, "patch"),
                               unit(HttpMethod::Delete, "delete"),
                               unit(HttpMethod::Options, "options"));
}

struct HttpHeader {
  std::string name;
  std::string value;
  friend bool operator==(const HttpHeader&, const HttpHeader&) = default;
};
constexpr auto json_form(record::tag<HttpHeader>) {
  using namespace record;
  return record_form<HttpHeader>("HttpHeader", field("name", &HttpHeader::name),
                                 field("value", &HttpHeader::value));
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
  using namespace record;
  return external_enum<HttpAuth>(
      "HttpAuth",
      struct_variant<HttpAuthBearer>("Bearer", "bearer", field("secret", &HttpAuthBearer::secret)),
      struct_variant<HttpAuthHeader>("Header", "header", field("name", &HttpAuthHeader::name),
                                     field("secret", &HttpAuthHeader::secret),
                                     field("prefix", &HttpAuthHeader::prefix).or_default()));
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
  using namespace record;
  return external_enum<HttpSecret>(
      "HttpSecret",
      struct_variant<HttpSecretQuery>("Query", "query", field("name", &HttpSecretQuery::name),
                                      field("secret", &HttpSecretQuery::secret)),
      struct_variant<HttpSecretForm>("Form", "form", field("name", &HttpSecretForm::name),
                                     field("secret", &HttpSecretForm::secret)),
      struct_variant<HttpSecretJson>("Json", "json", field("pointer", &HttpSecretJson::pointer),
                                     field("secret", &HttpSecretJson::secret)));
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
  using namespace record;
  return record_form<HttpRequestReq>("HttpRequestReq", field("method", &HttpRequestReq::method),
                                     field("url", &HttpRequestReq::url),
                                     field("headers", &HttpRequestReq::headers).or_default(),
                                     field("body", &HttpRequestReq::body).or_default(),
                                     field("auth", &HttpRequestReq::auth).or_default(),
                                     field("secrets", &HttpRequestReq::secrets).or_default());
}

// HttpRequestOpts, McpOpts.
struct TimeoutOpts {
  std::optional<std::uint32_t> timeout_ms;
};
constexpr auto json_form(record::tag<TimeoutOpts>) {
  using namespace record;
  return record_form<TimeoutOpts>("TimeoutOpts",
                                  field("timeout_ms", &TimeoutOpts::timeout_ms).or_default());
}

struct McpServer {
  std::string url;
  std::vector<HttpHeader> headers;
  std::optional<HttpAuth> auth;
};
constexpr auto json_form(record::tag<McpServer>) {
  using namespace record;
  return record_form<McpServer>("McpServer", field("url", &McpServer::url),
                                field("headers", &McpServer::headers).or_default(),
                                field("auth", &McpServer::auth).or_default());
}

struct McpListToolsReq {
  McpServer server;
};
constexpr auto json_form(record::tag<McpListToolsReq>) {
  using namespace record;
  return record_form<McpListToolsReq>("McpListToolsReq", field("server", &McpListToolsReq::server));
}

struct McpCallToolReq {
  McpServer server;
  std::string tool;
  nlohmann::json arguments;
};
constexpr auto json_form(record::tag<McpCallToolReq>) {
  using namespace record;
  return record_form<McpCallToolReq>("McpCallToolReq", field("server", &McpCallToolReq::server),
                                     field("tool", &McpCallToolReq::tool),
                                     field("arguments", &McpCallToolReq::arguments));
}

// Files, blobs, store and secrets. Identifiers of readers, cursors and writers are newtypes
// around a string in the contract and plain strings here.

struct FsNextDirPageReq {
  std::string dir;
  std::uint32_t max_scanned = 0;
};
constexpr auto json_form(record::tag<FsNextDirPageReq>) {
  using namespace record;
  return record_form<FsNextDirPageReq>("FsNextDirPageReq", field("dir", &FsNextDirPageReq::dir),
                                       field("max_scanned", &FsNextDirPageReq::max_scanned));
}

struct FsReadReq {
  std::string path;
  std::uint64_t offset = 0;
  std::uint32_t len = 0;
};
constexpr auto json_form(record::tag<FsReadReq>) {
  using namespace record;
  return record_form<FsReadReq>("FsReadReq", field("path", &FsReadReq::path),
                                field("offset", &FsReadReq::offset), field("len", &FsReadReq::len));
}

struct FsReadAtReq {
  std::string reader;
  std::uint64_t offset = 0;
  std::uint32_t len = 0;
};
constexpr auto json_form(record::tag<FsReadAtReq>) {
  using namespace record;
  return record_form<FsReadAtReq>("FsReadAtReq", field("reader", &FsReadAtReq::reader),
                                  field("offset", &FsReadAtReq::offset),
                                  field("len", &FsReadAtReq::len));
}

enum class FsWriteMode : std::uint8_t { Replace, Append };
constexpr auto json_form(record::tag<FsWriteMode>) {
  using namespace record;
  return unit_enum<FsWriteMode>("FsWriteMode", unit(FsWriteMode::Replace, "replace"),
                                unit(FsWriteMode::Append, "append"));
}

struct FsWriteReq {
  std::string path;
  Bytes bytes;
  FsWriteMode mode = FsWriteMode::Replace;
};
constexpr auto json_form(record::tag<FsWriteReq>) {
  using namespace record;
  return record_form<FsWriteReq>("FsWriteReq", field("path", &FsWriteReq::path),
                                 field("bytes", &FsWriteReq::bytes),
                                 field("mode", &FsWriteReq::mode));
}

struct BlobCreateReq {
  std::string uti;
};
constexpr auto json_form(record::tag<BlobCreateReq>) {
  using namespace record;
  return record_form<BlobCreateReq>("BlobCreateReq", field("uti", &BlobCreateReq::uti));
}

struct BlobWriteReq {
  std::string writer;
  Bytes bytes;
};
constexpr auto json_form(record::tag<BlobWriteReq>) {
  using namespace record;
  return record_form<BlobWriteReq>("BlobWriteReq", field("writer", &BlobWriteReq::writer),
                                   field("bytes", &BlobWriteReq::bytes));
}

struct BlobReadReq {
  TypedData data;
  std::uint64_t offset = 0;
  std::uint32_t len = 0;
};
constexpr auto json_form(record::tag<BlobReadReq>) {
  using namespace record;
  return record_form<BlobReadReq>("BlobReadReq", field("data", &BlobReadReq::data),
                                  field("offset", &BlobReadReq::offset),
                                  field("len", &BlobReadReq::len));
}

// StoreKeyReq, SecretsKeyReq.
struct KeyReq {
  std::string key;
};
constexpr auto json_form(record::tag<KeyReq>) {
  using namespace record;
  return record_form<KeyReq>("KeyReq", field("key", &KeyReq::key));
}

struct StoreSetReq {
  std::string key;
  Bytes value;
};
constexpr auto json_form(record::tag<StoreSetReq>) {
  using namespace record;
  return record_form<StoreSetReq>("StoreSetReq", field("key", &StoreSetReq::key),
                                  field("value", &StoreSetReq::value));
}

struct StoreListReq {
  std::string prefix;
  std::optional<std::string> after;
};
constexpr auto json_form(record::tag<StoreListReq>) {
  using namespace record;
  return record_form<StoreListReq>("StoreListReq", field("prefix", &StoreListReq::prefix),
                                   field("after", &StoreListReq::after).or_default());
}

struct SecretsSetReq {
  std::string key;
  std::string value;
};
constexpr auto json_form(record::tag<SecretsSetReq>) {
  using namespace record;
  return record_form<SecretsSetReq>("SecretsSetReq", field("key", &SecretsSetReq::key),
                                    field("value", &SecretsSetReq::value));
}

// Logs, events, output, random, notifications, recognition, progress.

enum class LogLevel : std::uint8_t { Trace, Debug, Info, Warn, Error };
constexpr auto json_form(record::tag<LogLevel>) {
  using namespace record;
  return unit_enum<LogLevel>("LogLevel", unit(LogLevel::Trace, "trace"),
                             unit(LogLevel::Debug, "debug"), unit(LogLevel::Info, "info"),
                             unit(LogLevel::Warn, "warn"), unit(LogLevel::Error, "error"));
}

struct LogEmitReq {
  LogLevel level = LogLevel::Info;
  std::string message;
};
constexpr auto json_form(record::tag<LogEmitReq>) {
  using namespace record;
  return record_form<LogEmitReq>("LogEmitReq", field("level", &LogEmitReq::level),
                                 field("message", &LogEmitReq::message));
}

struct EventPublishReq {
  std::string name;
  nlohmann::json data;
};
constexpr auto json_form(record::tag<EventPublishReq>) {
  using namespace record;
  return record_form<EventPublishReq>("EventPublishReq", field("name", &EventPublishReq::name),
                                      field("data", &EventPublishReq::data));
}

// OutputWriteReq and the other one-field byte records.
struct BytesRecord {
  Bytes bytes;
};
constexpr auto json_form(record::tag<BytesRecord>) {
  using namespace record;
  return record_form<BytesRecord>("BytesRecord", field("bytes", &BytesRecord::bytes));
}

struct RandomBytesReq {
  std::uint32_t len = 0;
};
constexpr auto json_form(record::tag<RandomBytesReq>) {
  using namespace record;
  return record_form<RandomBytesReq>("RandomBytesReq", field("len", &RandomBytesReq::len));
}

enum class NotifyLevel : std::uint8_t { Info, Warn, Error };
constexpr auto json_form(record::tag<NotifyLevel>) {
  using namespace record;
  return unit_enum<NotifyLevel>("NotifyLevel", unit(NotifyLevel::Info, "info"),
                                unit(NotifyLevel::Warn, "warn"), unit(NotifyLevel::Error, "error"));
}

struct NotifySendReq {
  std::string title;
  std::string body;
  NotifyLevel level = NotifyLevel::Info;
  std::optional<std::string> icon;
};
constexpr auto json_form(record::tag<NotifySendReq>) {
  using namespace record;
  return record_form<NotifySendReq>("NotifySendReq", field("title", &NotifySendReq::title),
                                    field("body", &NotifySendReq::body),
                                    field("level", &NotifySendReq::level).or_default(),
                                    field("icon", &NotifySendReq::icon).or_default());
}

struct OcrRecognizeReq {
  TypedData image;
};
constexpr auto json_form(record::tag<OcrRecognizeReq>) {
  using namespace record;
  return record_form<OcrRecognizeReq>("OcrRecognizeReq", field("image", &OcrRecognizeReq::image));
}

enum class OcrDetail : std::uint8_t { Text, Line };
constexpr auto json_form(record::tag<OcrDetail>) {
  using namespace record;
  return unit_enum<OcrDetail>("OcrDetail", unit(OcrDetail::Text, "text"),
                              unit(OcrDetail::Line, "line"));
}

struct OcrRecognizeOpts {
  OcrDetail detail = OcrDetail::Text;
  std::vector<std::string> languages;
};
constexpr auto json_form(record::tag<OcrRecognizeOpts>) {
  using namespace record;
  return record_form<OcrRecognizeOpts>(
      "OcrRecognizeOpts", field("detail", &OcrRecognizeOpts::detail).or_default(),
      field("languages", &OcrRecognizeOpts::languages).or_default());
}

struct CallProgressReq {
  std::string stage;
  std::optional<double> fraction;
  std::optional<std::uint64_t> bytes;
  std::optional<std::uint64_t> total;
};
constexpr auto json_form(record::tag<CallProgressReq>) {
  using namespace record;
  return record_form<CallProgressReq>("CallProgressReq", field("stage", &CallProgressReq::stage),
                                      field("fraction", &CallProgressReq::fraction).or_default(),
                                      field("bytes", &CallProgressReq::bytes).or_default(),
                                      field("total", &CallProgressReq::total).or_default());
}

}  // namespace velmarin::plugin::operation
