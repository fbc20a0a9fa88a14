#include "plugin/core/operation_checks.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "base/expected.hpp"
#include "plugin/core/canonical_json.hpp"
#include "plugin/core/operation_args.hpp"
#include "plugin/core/overloaded.hpp"
#include "plugin/core/text_classes.hpp"
#include "plugin/core/uti.hpp"

namespace velmarin::plugin::operation {
namespace {

constexpr std::size_t kChatMessages = 256;
constexpr std::size_t kOpaqueBytes = 32768;
constexpr std::uint64_t kChatTextBytes = 65536;
constexpr std::uint64_t kChatDataBytes = 1048576;
constexpr std::size_t kOutputSchemaBytes = 16384;
constexpr std::uint64_t kOutputSchemaDepth = 32;
constexpr std::uint64_t kRequestBodyBytes = 33554432;
constexpr std::uint64_t kChunkBytes = 65536;
constexpr std::string_view kMetaSchema = "https://json-schema.org/draft/2020-12/schema";

// The four failure forms of a refused request.
Failure form_p(std::string message) {
  return Failure(ErrorCode::InvalidInput, std::move(message))
      .with_execution(ExecutionState::NotStarted);
}
Failure form_t(std::string message) { return invalid_input(std::move(message)); }
Failure form_l(std::string message) {
  return Failure(ErrorCode::ResourceLimitExceeded, std::move(message))
      .with_execution(ExecutionState::NotStarted);
}
Failure form_n(std::string message) { return Failure(ErrorCode::InvalidInput, std::move(message)); }

Check fail(Failure failure) { return std::unexpected(std::move(failure)); }

bool ascii_alnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool header_text(char c) { return c == '\t' || (c >= 0x20 && c <= 0x7E); }
bool printable_ascii(char c) { return c >= 0x21 && c <= 0x7E; }
bool token_char(char c) {
  return ascii_alnum(c) || std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

template <class Pred>
bool all_bytes(std::string_view text, Pred pred) {
  return std::all_of(text.begin(), text.end(), pred);
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowered(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), lower);
  return out;
}

bool iequals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && lowered(a) == lowered(b);
}

bool istarts_with(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && iequals(text.substr(0, prefix.size()), prefix);
}

std::uint64_t opaque_or_text_bytes(const LlmPart& part) {
  if (const auto* t = std::get_if<LlmTextPart>(&part)) return t->text.size();
  if (const auto* o = std::get_if<LlmOpaquePart>(&part)) return o->sealed.size();
  return 0;
}

Check check_part(LlmRole role, const LlmPart& part) {
  const char* only_user_data = "only a user message carries data parts";
  const char* only_assistant_opaque = "only an assistant message carries opaque parts";
  if (std::holds_alternative<LlmTextPart>(part)) return {};
  if (const auto* o = std::get_if<LlmOpaquePart>(&part)) {
    if (role != LlmRole::Assistant) return fail(form_p(only_assistant_opaque));
    if (o->sealed.empty() || o->sealed.size() > kOpaqueBytes) {
      return fail(form_p("an opaque part is 1 to 32768 bytes"));
    }
    return {};
  }
  const auto& data = std::get<LlmDataPart>(part).data;
  if (role != LlmRole::User) return fail(form_p(only_user_data));
  if (!uti::conforms_to(data.uti, "public.text"))
    return fail(form_p("a data part of a chat is text"));
  return {};
}

Check check_schema_node(const nlohmann::json& value, std::uint64_t depth) {
  if (depth > kOutputSchemaDepth) return fail(form_p("an output schema nests at most 32 levels"));
  if (value.is_array()) {
    for (const auto& item : value) VELMARIN_TRY(check_schema_node(item, depth + 1));
    return {};
  }
  if (!value.is_object()) return {};
  for (const auto& [key, member] : value.items()) {
    if (key == "$ref" || key == "$dynamicRef") {
      if (!member.is_string() || member.get_ref<const std::string&>().empty() ||
          member.get_ref<const std::string&>().front() != '#') {
        return fail(form_p("an output schema refers only within itself"));
      }
    } else if (key == "$schema") {
      if (!member.is_string() || member.get_ref<const std::string&>() != kMetaSchema) {
        return fail(form_p("an output schema is JSON Schema 2020-12"));
      }
    } else if (key == "pattern" && member.is_string()) {
      VELMARIN_TRY(llm::check_output_schema_patterns(member.get_ref<const std::string&>()));
    } else if (key == "patternProperties" && member.is_object()) {
      for (const auto& [pattern, unused] : member.items()) {
        VELMARIN_TRY(llm::check_output_schema_patterns(pattern));
      }
    }
    VELMARIN_TRY(check_schema_node(member, depth + 1));
  }
  return {};
}

Check check_timeout(const TimeoutOpts& opts, std::uint32_t max, bool mcp) {
  if (!opts.timeout_ms || (*opts.timeout_ms >= 1 && *opts.timeout_ms <= max)) return {};
  if (mcp) return fail(form_p("an MCP timeout is 1 to 300000 ms"));
  return fail(form_t(fmt::format("a timeout is 1 to 60000 ms, not {}", *opts.timeout_ms)));
}

Check check_chunk(std::size_t size, const char* message) {
  if (size > kChunkBytes) return fail(form_t(message));
  return {};
}

}  // namespace

std::uint64_t data_size(const TypedData& data) noexcept {
  if (const auto* bytes = data.inline_bytes()) return bytes->size();
  return data.blob()->size;
}

Check check_chat_messages(const std::vector<LlmMessage>& messages) {
  if (messages.empty() || messages.size() > kChatMessages) {
    return fail(form_p("chat needs 1 to 256 messages"));
  }
  for (std::size_t i = 0; i < messages.size(); ++i) {
    const auto& message = messages[i];
    if (message.role == LlmRole::System && i != 0) {
      return fail(form_p("a system message comes only first"));
    }
    for (const auto& part : message.parts) VELMARIN_TRY(check_part(message.role, part));
  }
  if (messages.back().role != LlmRole::User) {
    return fail(form_p("the last message of a chat is the user's"));
  }
  std::uint64_t text = 0;
  std::uint64_t data = 0;
  for (const auto& message : messages) {
    for (const auto& part : message.parts) {
      text += opaque_or_text_bytes(part);
      if (const auto* d = std::get_if<LlmDataPart>(&part)) data += data_size(d->data);
    }
  }
  if (text > kChatTextBytes)
    return fail(form_l("chat messages exceed the 65536-byte operation limit"));
  if (data > kChatDataBytes)
    return fail(form_l("the data parts of a chat are at most 1048576 bytes"));
  return {};
}

Check check_chat_opts(const LlmChatOpts& opts) {
  if (opts.model && (opts.model->empty() || opts.model->size() > 1024)) {
    return fail(form_p("a model reference is 1 to 1024 bytes"));
  }
  if (opts.temperature &&
      (!std::isfinite(*opts.temperature) || *opts.temperature < 0 || *opts.temperature > 2)) {
    return fail(form_p("temperature must be finite and between 0 and 2"));
  }
  if (opts.max_output_tokens && (*opts.max_output_tokens < 1 || *opts.max_output_tokens > 65536)) {
    return fail(form_p("max_output_tokens must be between 1 and 65536"));
  }
  if (const auto* json = std::get_if<LlmOutputJson>(&opts.output)) {
    const bool name_ok =
        !json->name.empty() && json->name.size() <= 64 &&
        all_bytes(json->name, [](char c) { return ascii_alnum(c) || c == '_' || c == '-'; });
    if (!name_ok) return fail(form_p("an output name is 1 to 64 ASCII letters, digits, _ or -"));
    VELMARIN_TRY(check_output_schema(json->schema));
  }
  return {};
}

Check check_chat_into_opts(const LlmChatOpts& opts) {
  if (!std::holds_alternative<LlmOutputText>(opts.output)) {
    return fail(form_p("a streamed chat answers in text"));
  }
  return check_chat_opts(opts);
}

Check check_output_schema(const nlohmann::json& schema) {
  if (!schema.is_object()) return fail(form_p("an output schema is a JSON object"));
  LimitedSink sink(kOutputSchemaBytes);
  if (!write_canonical_json(sink, schema)) {
    return fail(form_p("an output schema is at most 16384 bytes"));
  }
  return check_schema_node(schema, 0);
}

Check check_embed_req(const LlmEmbedReq& req) {
  if (req.inputs.empty() || req.inputs.size() > 64) {
    return fail(form_p("embedding needs 1 to 64 inputs"));
  }
  std::uint64_t total = 0;
  for (const auto& input : req.inputs) total += input.size();
  if (total > 65536) return fail(form_l("embedding inputs exceed the 65536-byte operation limit"));
  return {};
}

Check check_embed_opts(const LlmEmbedOpts& opts) {
  if (opts.model && (opts.model->empty() || opts.model->size() > 1024)) {
    return fail(form_p("a model reference is 1 to 1024 bytes"));
  }
  if (opts.dimensions && (*opts.dimensions < 1 || *opts.dimensions > 8192)) {
    return fail(form_p("dimensions must be between 1 and 8192"));
  }
  return {};
}

Check check_url(std::string_view url) {
  if (url.empty() || url.size() > 8192) {
    return fail(form_t(fmt::format("a URL is 1 to 8192 bytes, not {}", url.size())));
  }
  if (!istarts_with(url, "http://") && !istarts_with(url, "https://")) {
    return fail(form_t("a URL starts with http:// or https://"));
  }
  if (text::any_blank(url) || text::any_control(url)) {
    return fail(form_t("a URL holds no whitespace or control character"));
  }
  return {};
}

Check check_header_name(std::string_view name) {
  if (name.empty() || name.size() > 64 || !all_bytes(name, token_char)) {
    return fail(
        form_t(fmt::format("a header name is 1 to 64 bytes of token characters, not `{}`", name)));
  }
  static constexpr std::array<std::string_view, 8> kHostHeaders = {
      "te",         "host",       "upgrade",        "trailer",
      "connection", "keep-alive", "content-length", "transfer-encoding"};
  const std::string low = lowered(name);
  if (low.starts_with("proxy-") ||
      std::find(kHostHeaders.begin(), kHostHeaders.end(), low) != kHostHeaders.end()) {
    return fail(form_t(fmt::format("the header `{}` is the Host's to set", name)));
  }
  return {};
}

Check check_secret_ref(std::string_view reference) {
  if (reference.starts_with("config/")) {
    if (reference.size() < 8 || reference.size() > 256 || text::any_control(reference)) {
      return fail(
          form_t("a secret of the configuration is `config/` and a form path, at most 256 "
                 "bytes with no control character"));
    }
    return {};
  }
  return secret::validate_key(reference);
}

Check check_http_headers(const std::vector<HttpHeader>& headers,
                         const std::optional<HttpAuth>& auth) {
  if (headers.size() > 64) {
    return fail(
        form_t(fmt::format("a request carries at most 64 headers, not {}", headers.size())));
  }
  for (const auto& header : headers) {
    VELMARIN_TRY(check_header_name(header.name));
    if (header.value.size() > 8192 || !all_bytes(header.value, header_text)) {
      return fail(form_t(fmt::format(
          "the value of the header `{}` is at most 8192 bytes of visible ASCII, spaces and tabs",
          header.name)));
    }
  }
  if (!auth) return {};
  const auto carried = [&](std::string_view name) {
    return std::any_of(headers.begin(), headers.end(),
                       [&](const HttpHeader& h) { return iequals(h.name, name); });
  };
  if (const auto* bearer = std::get_if<HttpAuthBearer>(&*auth)) {
    VELMARIN_TRY(check_secret_ref(bearer->secret));
    if (carried("authorization")) {
      return fail(
          form_t("the header `authorization` is the one the secret goes in: the request "
                 "sets it only through `auth`"));
    }
    return {};
  }
  const auto& header = std::get<HttpAuthHeader>(*auth);
  VELMARIN_TRY(check_secret_ref(header.secret));
  VELMARIN_TRY(check_header_name(header.name));
  if (header.prefix.size() > 256 || !all_bytes(header.prefix, header_text)) {
    return fail(form_t(fmt::format(
        "the prefix of the header `{}` is at most 256 bytes of visible ASCII, spaces and tabs",
        header.name)));
  }
  if (carried(header.name)) {
    return fail(form_t(fmt::format(
        "the header `{}` is the one the secret goes in: the request sets it only through `auth`",
        header.name)));
  }
  return {};
}

Check check_http_secrets(const std::vector<HttpSecret>& secrets,
                         const std::vector<HttpHeader>& headers) {
  if (secrets.size() > 8) {
    return fail(
        form_t(fmt::format("a request has at most 8 secrets put in it, not {}", secrets.size())));
  }
  for (const auto& entry : secrets) {
    const auto [place, reference, pointer] = std::visit(
        Overloaded{
            [](const HttpSecretQuery& q) {
              return std::tuple<std::string_view, std::string_view, bool>(q.name, q.secret, false);
            },
            [](const HttpSecretForm& f) {
              return std::tuple<std::string_view, std::string_view, bool>(f.name, f.secret, false);
            },
            [](const HttpSecretJson& j) {
              return std::tuple<std::string_view, std::string_view, bool>(j.pointer, j.secret,
                                                                          true);
            }},
        entry);
    VELMARIN_TRY(check_secret_ref(reference));
    if (place.empty() || place.size() > 256 || text::any_control(place)) {
      return fail(form_t(fmt::format(
          "the place of a secret is 1 to 256 bytes without a control character, not {} bytes",
          place.size())));
    }
    if (pointer) {
      bool ok = place.front() == '/';
      for (std::size_t i = 0; ok && i < place.size(); ++i) {
        if (place[i] == '~')
          ok = i + 1 < place.size() && (place[i + 1] == '0' || place[i + 1] == '1');
      }
      if (!ok) {
        return fail(form_t(fmt::format(
            "`{}` is not a JSON Pointer to a member: it opens with `/`, and `~` is `~0` or `~1`",
            place)));
      }
    }
  }
  const bool form_content = std::any_of(headers.begin(), headers.end(), [](const HttpHeader& h) {
    if (!iequals(h.name, "content-type")) return false;
    const std::string_view value = h.value;
    const auto media = text::trim_blanks(value.substr(0, value.find(';')));
    return iequals(media, "application/x-www-form-urlencoded");
  });
  if (form_content) return {};
  for (const auto& entry : secrets) {
    if (std::holds_alternative<HttpSecretForm>(entry)) {
      return fail(
          form_t("a secret goes in a form only when the request's `content-type` is "
                 "`application/x-www-form-urlencoded`"));
    }
  }
  return {};
}

Check check_http_request_req(const HttpRequestReq& req) {
  VELMARIN_TRY(check_url(req.url));
  VELMARIN_TRY(check_http_headers(req.headers, req.auth));
  VELMARIN_TRY(check_http_secrets(req.secrets, req.headers));
  if (req.body && data_size(*req.body) > kRequestBodyBytes) {
    return fail(form_t(
        fmt::format("a request body is at most 33554432 bytes, not {}", data_size(*req.body))));
  }
  return {};
}

Check check_http_opts(const TimeoutOpts& opts) { return check_timeout(opts, 60000, false); }

Check check_mcp_server(const McpServer& server) {
  VELMARIN_TRY(check_url(server.url));
  VELMARIN_TRY(check_http_headers(server.headers, server.auth));
  static constexpr std::array<std::string_view, 5> kProtocolHeaders = {
      "accept", "content-type", "last-event-id", "mcp-session-id", "mcp-protocol-version"};
  for (const auto& header : server.headers) {
    for (const auto protocol : kProtocolHeaders) {
      if (iequals(header.name, protocol))
        return fail(form_p("MCP protocol headers belong to the Host"));
    }
  }
  return {};
}

Check check_mcp_call_tool_req(const McpCallToolReq& req) {
  VELMARIN_TRY(check_mcp_server(req.server));
  const bool tool_ok =
      !req.tool.empty() && req.tool.size() <= 128 && all_bytes(req.tool, [](char c) {
        return ascii_alnum(c) || c == '_' || c == '-' || c == '.' || c == ':';
      });
  if (!tool_ok) {
    return fail(form_p("MCP tool name must be 1 to 128 ASCII letters, digits, _, -, . or :"));
  }
  if (!req.arguments.is_object()) return fail(form_p("MCP tool arguments must be a JSON object"));
  return {};
}

Check check_mcp_opts(const TimeoutOpts& opts) { return check_timeout(opts, 300000, true); }

Check check_next_dir_page_req(const FsNextDirPageReq& req) {
  VELMARIN_TRY(ids::parse_dir_cursor_id(req.dir));
  if (req.max_scanned < 1 || req.max_scanned > 256) {
    return fail(form_n("directory page scan limit must be between 1 and 256"));
  }
  return {};
}

Check check_fs_read_req(const FsReadReq& req) {
  VELMARIN_TRY(fs::check_path(req.path));
  return check_chunk(req.len, "at most 65536 bytes may be read at once");
}

Check check_fs_read_at_req(const FsReadAtReq& req) {
  VELMARIN_TRY(ids::parse_file_reader_id(req.reader));
  return check_chunk(req.len, "at most 65536 bytes may be read at once");
}

Check check_fs_write_req(const FsWriteReq& req) {
  VELMARIN_TRY(fs::check_path(req.path));
  return check_chunk(req.bytes.size(), "at most 65536 bytes may be written at once");
}

Check check_blob_create_req(const BlobCreateReq& req) {
  if (req.uti.empty() || req.uti.size() > 255 || !all_bytes(req.uti, printable_ascii)) {
    return fail(form_t("a data type is 1 to 255 printable ASCII bytes"));
  }
  return {};
}

Check check_blob_write_req(const BlobWriteReq& req) {
  VELMARIN_TRY(ids::parse_blob_writer_id(req.writer));
  return check_chunk(req.bytes.size(), "at most 65536 bytes may be written at once");
}

Check check_blob_read_req(const BlobReadReq& req) {
  return check_chunk(req.len, "at most 65536 bytes may be read at once");
}

Check check_output_write_req(const BytesRecord& req) {
  return check_chunk(req.bytes.size(), "at most 65536 bytes may be written at once");
}

Check check_random_bytes_req(const RandomBytesReq& req) {
  return check_chunk(req.len, "at most 65536 random bytes may be asked for at once");
}

Check check_log_emit_req(const LogEmitReq& req) {
  if (req.message.size() > 16384) return fail(form_t("a log message is at most 16384 bytes"));
  return {};
}

Check check_event_name(std::string_view name) {
  if (text::trim_blanks(name).empty()) return fail(form_t("an event name is not empty"));
  return {};
}

Check check_store_text(std::string_view text, std::string_view word) {
  if (text.size() > 256) return fail(form_t(fmt::format("a store {} is at most 256 bytes", word)));
  if (text::any_control(text)) {
    return fail(form_t(fmt::format("a store {} holds no control character", word)));
  }
  return {};
}

Check check_store_key_req(const KeyReq& req) {
  if (req.key.empty()) return fail(form_t("a store key is not empty"));
  return check_store_text(req.key, "key");
}

Check check_store_set_req(const StoreSetReq& req) {
  VELMARIN_TRY(check_store_key_req(KeyReq{req.key}));
  if (req.value.size() > 65536) {
    return fail(form_t(fmt::format("the value of `{}` is longer than 65536 bytes", req.key)));
  }
  return {};
}

Check check_store_list_req(const StoreListReq& req) {
  VELMARIN_TRY(check_store_text(req.prefix, "prefix"));
  if (req.after) VELMARIN_TRY(check_store_text(*req.after, "key to list after"));
  return {};
}

Check check_secrets_set_req(const SecretsSetReq& req) {
  VELMARIN_TRY(secret::validate_key(req.key));
  if (req.value.size() > 8192) {
    return fail(form_t(fmt::format("the secret `{}` is longer than 8192 bytes", req.key)));
  }
  return {};
}

Check check_ocr_opts(const OcrRecognizeOpts& opts) {
  if (opts.languages.size() > 8) return fail(form_t("OCR takes at most 8 language hints"));
  for (const auto& hint : opts.languages) {
    const bool ok = !hint.empty() && hint.size() <= 35 &&
                    all_bytes(hint, [](char c) { return ascii_alnum(c) || c == '-'; });
    if (!ok) return fail(form_t("an OCR language hint is a BCP-47 tag"));
  }
  return {};
}

Check check_ocr_req(const OcrRecognizeReq& req) {
  if (!uti::conforms_to(req.image.uti, "public.image")) {
    return fail(form_t("OCR input must have an image UTI"));
  }
  if (data_size(req.image) == 0) return fail(form_t("OCR image must not be empty"));
  return {};
}

Check check_notify_send_req(const NotifySendReq& req) {
  if (text::trim_blanks(req.title).empty() || text::trim_blanks(req.body).empty()) {
    return fail(form_t("notification title and body must not be blank"));
  }
  return {};
}

Check check_call_progress_req(const CallProgressReq& req) {
  if (req.stage.empty() || req.stage.size() > 64 || text::any_control(req.stage)) {
    return fail(form_t("a stage is 1 to 64 bytes without control characters"));
  }
  const char* total_needs_bytes = "a byte total needs a received byte count";
  const char* total_below_bytes = "a byte total cannot be less than the received bytes";
  if (req.fraction) {
    if (!(*req.fraction >= 0 && *req.fraction <= 1))
      return fail(form_t("a fraction is from 0 to 1"));
    if (!req.bytes && req.total) return fail(form_t(total_needs_bytes));
    if (req.bytes && !req.total) {
      return fail(form_t("byte progress without a trusted total has no fraction"));
    }
    if (req.bytes && req.total && *req.total < *req.bytes) return fail(form_t(total_below_bytes));
    return {};
  }
  if (req.total && !req.bytes) return fail(form_t(total_needs_bytes));
  if (req.total && req.bytes && *req.total < *req.bytes) return fail(form_t(total_below_bytes));
  return {};
}

Failure no_call_failure() {
  return Failure(ErrorCode::ExecutionFailed, "no call records this host action")
      .with_detail("kind", "no_call")
      .with_execution(ExecutionState::NotStarted);
}

std::expected<TypedData, Failure> typed_clipboard_entry(ClipboardEntry entry) {
  if (auto* path = std::get_if<ClipboardFilePath>(&entry.content)) {
    return std::unexpected(Failure(
        ErrorCode::PermissionDenied,
        fmt::format("clipboard FilePath ({}) cannot be typed-read at contract layer; requires host "
                    "override with fs capability",
                    path->path)));
  }
  return TypedData{std::move(entry.uti), std::move(std::get<InlineBytes>(entry.content))};
}

}  // namespace velmarin::plugin::operation

namespace velmarin::plugin::secret {

std::expected<void, Failure> validate_key(std::string_view key) {
  if (key.empty()) return std::unexpected(invalid_input("a secret key is not empty"));
  if (key.size() >= 7 && key.starts_with("config/")) {
    return std::unexpected(invalid_input(
        fmt::format("the secret key `{}` is under `config/`, which the Host keeps for the secrets "
                    "of the plugin's configuration",
                    key)));
  }
  if (key.size() > 256) return std::unexpected(invalid_input("a secret key is at most 256 bytes"));
  const bool ok = std::all_of(key.begin(), key.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
           c == '-' || c == '.';
  });
  if (!ok) {
    return std::unexpected(invalid_input(fmt::format(
        "the secret key `{}` holds a character other than letters, digits, `_`, `-` and `.`",
        key)));
  }
  return {};
}

}  // namespace velmarin::plugin::secret
