#include "plugin/core/operation_checks.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "plugin/core/operation_args.hpp"
#include "plugin/core/typed.hpp"

namespace velmarin::plugin::operation {
namespace {

// "ok", or the failure's message with its form: P, T, L or N.
std::string check_verdict(const Check& check) {
  if (check) return "ok";
  const Failure& f = check.error();
  EXPECT_FALSE(f.retryable);
  const bool not_started = f.execution() == ExecutionState::NotStarted;
  const bool kind = f.details.contains("kind");
  std::string form = "?";
  if (f.code == ErrorCode::ResourceLimitExceeded && not_started && !kind) form = "L";
  if (f.code == ErrorCode::InvalidInput && not_started && kind) form = "T";
  if (f.code == ErrorCode::InvalidInput && not_started && !kind) form = "P";
  if (f.code == ErrorCode::InvalidInput && f.details.empty()) form = "N";
  return form + ": " + f.message;
}

LlmMessage chat_message(LlmRole role, std::vector<LlmPart> parts) {
  return {role, std::move(parts)};
}
LlmPart text_part(std::string t) { return LlmTextPart{std::move(t)}; }
LlmPart opaque_part(std::size_t n) { return LlmOpaquePart{Bytes(n, 1)}; }
LlmPart data_part(std::string uti, std::size_t n) {
  return LlmDataPart{TypedData{std::move(uti), InlineBytes(n, 'a')}};
}

TEST(OperationChecksTest, ChatMessages) {
  using R = LlmRole;
  const auto user = [](std::vector<LlmPart> parts) {
    return chat_message(R::User, std::move(parts));
  };
  struct Case {
    std::vector<LlmMessage> messages;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {{user({text_part("")})}, "ok"},
      {{}, "P: chat needs 1 to 256 messages"},
      {std::vector<LlmMessage>(257, user({})), "P: chat needs 1 to 256 messages"},
      {{user({text_part("")}), chat_message(R::Assistant, {text_part("")})},
       "P: the last message of a chat is the user's"},
      {{user({}), chat_message(R::System, {}), user({})}, "P: a system message comes only first"},
      {{chat_message(R::System, {}), user({})}, "ok"},
      {{chat_message(R::Assistant, {opaque_part(32768)}), user({})}, "ok"},
      {{chat_message(R::Assistant, {opaque_part(32769)}), user({})},
       "P: an opaque part is 1 to 32768 bytes"},
      {{chat_message(R::Assistant, {opaque_part(0)}), user({})},
       "P: an opaque part is 1 to 32768 bytes"},
      {{chat_message(R::Assistant, {data_part("public.plain-text", 1)}), user({})},
       "P: only a user message carries data parts"},
      {{user({opaque_part(1)})}, "P: only an assistant message carries opaque parts"},
      {{chat_message(R::System, {opaque_part(1)}), user({})},
       "P: only an assistant message carries opaque parts"},
      {{user({data_part("public.utf8-plain-text", 4)})}, "ok"},
      {{user({data_part("public.png", 4)})}, "P: a data part of a chat is text"},
      {{user({data_part("com.example.unknown", 4)})}, "P: a data part of a chat is text"},
      {{user({text_part(std::string(65536, 'x'))})}, "ok"},
      {{chat_message(R::Assistant, {opaque_part(32768)}),
        user({text_part(std::string(32769, 'x'))})},
       "L: chat messages exceed the 65536-byte operation limit"},
      {{user({data_part("public.plain-text", 1048576)})}, "ok"},
      {{user({data_part("public.plain-text", 1048576), data_part("public.plain-text", 1)})},
       "L: the data parts of a chat are at most 1048576 bytes"},
  };
  for (const auto& c : cases) EXPECT_EQ(check_verdict(check_chat_messages(c.messages)), c.expected);
}

TEST(OperationChecksTest, ChatOptionsAndOutputSchemas) {
  LlmChatOpts opts;
  EXPECT_EQ(check_verdict(check_chat_opts(opts)), "ok");
  opts.temperature = 2.0f;
  EXPECT_EQ(check_verdict(check_chat_opts(opts)), "ok");
  for (float t : {2.0000002f, std::nanf(""), std::numeric_limits<float>::infinity(), -0.5f}) {
    opts.temperature = t;
    EXPECT_EQ(check_verdict(check_chat_opts(opts)),
              "P: temperature must be finite and between 0 and 2");
  }
  opts.temperature.reset();
  opts.model = "";
  EXPECT_EQ(check_verdict(check_chat_opts(opts)), "P: a model reference is 1 to 1024 bytes");
  opts.model.reset();
  opts.max_output_tokens = 0;
  EXPECT_EQ(check_verdict(check_chat_opts(opts)),
            "P: max_output_tokens must be between 1 and 65536");
  opts.max_output_tokens.reset();

  const auto with_schema = [](std::string name, nlohmann::json schema) {
    LlmChatOpts o;
    o.output = LlmOutputJson{std::move(name), std::move(schema)};
    return check_verdict(check_chat_opts(o));
  };
  nlohmann::json deep = nlohmann::json::object();
  for (int i = 0; i < 32; ++i) deep = nlohmann::json{{"items", deep}};
  EXPECT_EQ(with_schema("answer-1", deep), "ok");
  EXPECT_EQ(with_schema("answer", nlohmann::json{{"items", deep}}),
            "P: an output schema nests at most 32 levels");
  EXPECT_EQ(with_schema("bad name", {{"type", "object"}}),
            "P: an output name is 1 to 64 ASCII letters, digits, _ or -");
  EXPECT_EQ(with_schema("a", nlohmann::json::array()), "P: an output schema is a JSON object");
  EXPECT_EQ(with_schema("a", {{"$ref", "#/$defs/a"}}), "ok");
  EXPECT_EQ(with_schema("a", {{"$ref", "other.json#/a"}}),
            "P: an output schema refers only within itself");
  EXPECT_EQ(with_schema("a", {{"$schema", "https://json-schema.org/draft/2020-12/schema"}}), "ok");
  EXPECT_EQ(with_schema("a", {{"$schema", "https://json-schema.org/draft/2020-12/schema#"}}),
            "P: an output schema is JSON Schema 2020-12");
  EXPECT_EQ(with_schema("a", {{"pattern", "^(?=a)"}}),
            "P: an output schema's patterns compile on the linear-time regex engine, without "
            "lookaround or backreferences");
  EXPECT_EQ(with_schema("a", {{"patternProperties", {{"(a)\\1", {}}}}}),
            "P: an output schema's patterns compile on the linear-time regex engine, without "
            "lookaround or backreferences");
  EXPECT_EQ(with_schema("a", {{"description", std::string(16400, 'x')}}),
            "P: an output schema is at most 16384 bytes");

  LlmChatOpts into;
  into.output = LlmOutputJson{"a", nlohmann::json::object()};
  EXPECT_EQ(check_verdict(check_chat_into_opts(into)), "P: a streamed chat answers in text");
}

TEST(OperationChecksTest, HttpHeadersSecretsAndUrls) {
  const auto headers = [](std::vector<HttpHeader> h, std::optional<HttpAuth> auth = {}) {
    return check_verdict(check_http_headers(h, auth));
  };
  EXPECT_EQ(headers({{"X-Api-Key", "v"}}), "ok");
  EXPECT_EQ(headers({{"Proxy-Authorization", "v"}}),
            "T: the header `Proxy-Authorization` is the Host's to set");
  EXPECT_EQ(headers({{"Host", "v"}}), "T: the header `Host` is the Host's to set");
  EXPECT_EQ(
      headers({{std::string(65, 'a'), "v"}}),
      "T: a header name is 1 to 64 bytes of token characters, not `" + std::string(65, 'a') + "`");
  EXPECT_EQ(headers({{"X", "a\nb"}}),
            "T: the value of the header `X` is at most 8192 bytes of visible ASCII, spaces and "
            "tabs");
  EXPECT_EQ(headers(std::vector<HttpHeader>(65, {"X", "v"})),
            "T: a request carries at most 64 headers, not 65");
  EXPECT_EQ(headers({{"Authorization", "x"}}, HttpAuthBearer{"api_key"}),
            "T: the header `authorization` is the one the secret goes in: the request sets it only "
            "through `auth`");
  EXPECT_EQ(headers({{"x-key", "x"}}, HttpAuthHeader{"X-Key", "api_key", ""}),
            "T: the header `X-Key` is the one the secret goes in: the request sets it only through "
            "`auth`");
  EXPECT_EQ(headers({}, HttpAuthBearer{"config/"}),
            "T: a secret of the configuration is `config/` and a form path, at most 256 bytes "
            "with no control character");
  EXPECT_EQ(headers({}, HttpAuthBearer{"config/api_key"}), "ok");
  EXPECT_EQ(headers({}, HttpAuthBearer{"Config/x"}),
            "T: the secret key `Config/x` holds a character other than letters, digits, `_`, `-` "
            "and `.`");

  const auto secrets = [](std::vector<HttpSecret> s, std::vector<HttpHeader> h = {}) {
    return check_verdict(check_http_secrets(s, h));
  };
  EXPECT_EQ(secrets({HttpSecretForm{"token", "k"}},
                    {{"Content-Type", "Application/X-WWW-Form-Urlencoded; charset=utf-8"}}),
            "ok");
  EXPECT_EQ(secrets({HttpSecretForm{"token", "k"}}),
            "T: a secret goes in a form only when the request's `content-type` is "
            "`application/x-www-form-urlencoded`");
  EXPECT_EQ(secrets({HttpSecretQuery{"token", "k"}, HttpSecretJson{"/a~1b", "k"}}), "ok");
  for (const char* pointer : {"/a~2b", "a", "/a~"}) {
    EXPECT_EQ(
        secrets({HttpSecretJson{pointer, "k"}}),
        std::string("T: `") + pointer +
            "` is not a JSON Pointer to a member: it opens with `/`, and `~` is `~0` or `~1`");
  }
  EXPECT_EQ(secrets({HttpSecretQuery{"", "k"}}),
            "T: the place of a secret is 1 to 256 bytes without a control character, not 0 bytes");
  EXPECT_EQ(secrets(std::vector<HttpSecret>(9, HttpSecretQuery{"a", "k"})),
            "T: a request has at most 8 secrets put in it, not 9");

  EXPECT_EQ(check_verdict(check_url("HTTPS://example.com/")), "ok");
  EXPECT_EQ(check_verdict(check_url("ftp://example.com/")),
            "T: a URL starts with http:// or https://");
  EXPECT_EQ(check_verdict(check_url("https:// example.com")),
            "T: a URL holds no whitespace or control character");
  EXPECT_EQ(check_verdict(check_url("https://a\xc2\xa0")),
            "T: a URL holds no whitespace or control character");
  EXPECT_EQ(check_verdict(check_url("")), "T: a URL is 1 to 8192 bytes, not 0");

  HttpRequestReq req;
  req.url = "https://example.com";
  req.body = TypedData{"public.data", BlobHandle{"b", 33554433, {}, {}}};
  EXPECT_EQ(check_verdict(check_http_request_req(req)),
            "T: a request body is at most 33554432 bytes, not 33554433");
  EXPECT_EQ(check_verdict(check_http_opts({60001})), "T: a timeout is 1 to 60000 ms, not 60001");
  EXPECT_EQ(check_verdict(check_http_opts({60000})), "ok");
}

TEST(OperationChecksTest, McpRequests) {
  McpCallToolReq req{{"https://mcp.example", {}, {}}, "search.v2:run", nlohmann::json::object()};
  EXPECT_EQ(check_verdict(check_mcp_call_tool_req(req)), "ok");
  req.server.headers = {{"Mcp-Session-Id", "x"}};
  EXPECT_EQ(check_verdict(check_mcp_call_tool_req(req)),
            "P: MCP protocol headers belong to the Host");
  req.server.headers.clear();
  req.tool = "bad tool";
  EXPECT_EQ(check_verdict(check_mcp_call_tool_req(req)),
            "P: MCP tool name must be 1 to 128 ASCII letters, digits, _, -, . or :");
  req.tool = "t";
  req.arguments = nlohmann::json::array();
  EXPECT_EQ(check_verdict(check_mcp_call_tool_req(req)),
            "P: MCP tool arguments must be a JSON object");
  EXPECT_EQ(check_verdict(check_mcp_opts({0})), "P: an MCP timeout is 1 to 300000 ms");
}

TEST(OperationChecksTest, FilesBlobsAndIdentifiers) {
  const std::string id(26, 'A');
  EXPECT_EQ(check_verdict(check_next_dir_page_req({id, 256})), "ok");
  EXPECT_EQ(check_verdict(check_next_dir_page_req({id, 0})),
            "N: directory page scan limit must be between 1 and 256");
  EXPECT_EQ(check_verdict(check_next_dir_page_req({"short", 1})),
            "T: invalid directory cursor identifier");
  EXPECT_EQ(check_verdict(check_fs_read_at_req({id.substr(1) + "_", 0, 1})),
            "T: invalid file reader identifier");
  EXPECT_EQ(check_verdict(check_fs_read_at_req({id, 0, 65537})),
            "T: at most 65536 bytes may be read at once");
  EXPECT_EQ(check_verdict(check_blob_write_req({std::string(27, 'a'), {}})),
            "T: invalid blob writer identifier");
  EXPECT_EQ(check_verdict(check_blob_write_req({id, Bytes(65537)})),
            "T: at most 65536 bytes may be written at once");
  EXPECT_EQ(check_verdict(check_blob_create_req({"public.png"})), "ok");
  EXPECT_EQ(check_verdict(check_blob_create_req({"public png"})),
            "T: a data type is 1 to 255 printable ASCII bytes");
  EXPECT_EQ(check_verdict(check_random_bytes_req({65537})),
            "T: at most 65536 random bytes may be asked for at once");
  EXPECT_EQ(check_verdict(check_output_write_req({Bytes(65536)})), "ok");
  EXPECT_EQ(check_verdict(check_log_emit_req({LogLevel::Info, std::string(16385, 'x')})),
            "T: a log message is at most 16384 bytes");
  EXPECT_EQ(check_verdict(check_fs_read_req({"relative/file", 0, 1})),
            "T: `relative/file` is not absolute: name the file from a directory `system.fs.roots` "
            "answers");
}

TEST(OperationChecksTest, StoreSecretsEventsAndNotifications) {
  EXPECT_EQ(check_verdict(check_store_list_req({"", {}})), "ok");
  EXPECT_EQ(check_verdict(check_store_key_req({""})), "T: a store key is not empty");
  EXPECT_EQ(check_verdict(check_store_key_req({"a\tb"})),
            "T: a store key holds no control character");
  EXPECT_EQ(check_verdict(check_store_list_req({"p", std::string(257, 'a')})),
            "T: a store key to list after is at most 256 bytes");
  EXPECT_EQ(check_verdict(check_store_set_req({"k", Bytes(65537)})),
            "T: the value of `k` is longer than 65536 bytes");
  EXPECT_EQ(check_verdict(secret::validate_key("")), "T: a secret key is not empty");
  EXPECT_EQ(check_verdict(secret::validate_key("config/x")),
            "T: the secret key `config/x` is under `config/`, which the Host keeps for the secrets "
            "of the plugin's configuration");
  EXPECT_EQ(check_verdict(secret::validate_key(std::string(257, 'a'))),
            "T: a secret key is at most 256 bytes");
  EXPECT_EQ(check_verdict(secret::validate_key("api.key_1-x")), "ok");
  EXPECT_EQ(check_verdict(check_secrets_set_req({"k", std::string(8193, 'x')})),
            "T: the secret `k` is longer than 8192 bytes");
  EXPECT_EQ(check_verdict(check_event_name(" \u3000")), "T: an event name is not empty");
  EXPECT_EQ(check_verdict(check_notify_send_req({"title", "  ", NotifyLevel::Info, {}})),
            "T: notification title and body must not be blank");
  EXPECT_EQ(check_verdict(check_ocr_opts({OcrDetail::Text, {"en-US", "zh-Hans"}})), "ok");
  EXPECT_EQ(check_verdict(check_ocr_opts({OcrDetail::Text, {"en_US"}})),
            "T: an OCR language hint is a BCP-47 tag");
  EXPECT_EQ(check_verdict(check_ocr_opts({OcrDetail::Text, std::vector<std::string>(9, "en")})),
            "T: OCR takes at most 8 language hints");
  EXPECT_EQ(check_verdict(check_ocr_req({TypedData{"public.plain-text", InlineBytes{1}}})),
            "T: OCR input must have an image UTI");
  EXPECT_EQ(check_verdict(check_ocr_req({TypedData{"public.png", InlineBytes{}}})),
            "T: OCR image must not be empty");
}

TEST(OperationChecksTest, CallProgress) {
  using O = std::optional<std::uint64_t>;
  struct Case {
    std::optional<double> fraction;
    O bytes, total;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {0.5, {}, {}, "ok"},
      {std::nan(""), {}, {}, "T: a fraction is from 0 to 1"},
      {1.5, {}, {}, "T: a fraction is from 0 to 1"},
      {0.5, {}, 5, "T: a byte total needs a received byte count"},
      {0.5, 5, {}, "T: byte progress without a trusted total has no fraction"},
      {0.5, 10, 5, "T: a byte total cannot be less than the received bytes"},
      {{}, 10, 5, "T: a byte total cannot be less than the received bytes"},
      {{}, {}, 5, "T: a byte total needs a received byte count"},
      {{}, 5, {}, "ok"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(check_verdict(check_call_progress_req({"download", c.fraction, c.bytes, c.total})),
              c.expected);
  }
  EXPECT_EQ(check_verdict(check_call_progress_req({"", {}, {}, {}})),
            "T: a stage is 1 to 64 bytes without control characters");
}

TEST(OperationChecksTest, ClipboardEntriesAndNoCall) {
  auto typed = typed_clipboard_entry({"public.png", InlineBytes{1, 2}});
  ASSERT_TRUE(typed.has_value());
  EXPECT_EQ(typed->uti, "public.png");
  auto refused = typed_clipboard_entry({"public.file-url", ClipboardFilePath{"C:\\a.txt"}});
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error(),
            Failure(ErrorCode::PermissionDenied,
                    "clipboard FilePath (C:\\a.txt) cannot be typed-read at contract layer; "
                    "requires host override with fs capability"));
  const Failure none = no_call_failure();
  EXPECT_EQ(none.code, ErrorCode::ExecutionFailed);
  EXPECT_EQ(none.details.at("kind"), "no_call");
  EXPECT_EQ(none.details.at("execution"), "not_started");
}

TEST(OperationArgsTest, PathsByEachPlatformsRules) {
  struct Case {
    const char* path;
    bool windows;
    bool posix;
  };
  const Case cases[] = {
      {"C:\\Users\\a.txt", true, false},
      {"c:/Users/a.txt", true, false},
      {"\\\\server\\share\\a.txt", true, false},
      {"\\\\?\\C:\\a.txt", true, false},
      {"\\\\.\\pipe\\x", true, false},
      {"\\a.txt", false, false},
      {"C:a.txt", false, false},
      {"/home/a.txt", false, true},
      {"a.txt", false, false},
      {"//server/share", true, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fs::is_absolute_windows(c.path), c.windows) << c.path;
    EXPECT_EQ(fs::is_absolute_posix(c.path), c.posix) << c.path;
  }
  const std::string root = fs::is_absolute_on_host("/a") ? "/data/" : "C:\\data\\";
  const auto path_verdict = [](std::string p) { return check_verdict(fs::check_path(p)); };
  EXPECT_EQ(path_verdict(root + "a.txt"), "ok");
  EXPECT_EQ(path_verdict(""), "T: a path is not empty");
  EXPECT_EQ(path_verdict(root + std::string(4096, 'a')), "T: a path is at most 4096 bytes");
  EXPECT_EQ(path_verdict(root + std::string(4096 - root.size(), 'a')), "ok");
  EXPECT_EQ(path_verdict(root + std::string("a\0b", 3)), "T: a path holds no NUL");
  EXPECT_EQ(path_verdict(root + "x/../y"), "T: `" + root + "x/../y` climbs with `..`");
  EXPECT_EQ(path_verdict(root + "x\\..\\y"), "T: `" + root + "x\\..\\y` climbs with `..`");
  EXPECT_EQ(path_verdict(root + "..."), "ok");
}

TEST(OperationRecordsTest, ARequestDecodesFromItsJsonForm) {
  auto req = record::read_text<HttpRequestReq>(
      R"({"method":"post","url":"https://a.example","auth":{"header":{"name":"X-Key","secret":"k"}},
          "secrets":[{"form":{"name":"t","secret":"k"}}]})");
  ASSERT_TRUE(req.has_value()) << req.error().to_string();
  EXPECT_EQ(req->method, HttpMethod::Post);
  EXPECT_EQ(std::get<HttpAuthHeader>(*req->auth), (HttpAuthHeader{"X-Key", "k", ""}));
  EXPECT_EQ(check_verdict(check_http_request_req(*req)),
            "T: a secret goes in a form only when the request's `content-type` is "
            "`application/x-www-form-urlencoded`");
  auto opts =
      record::read_text<LlmChatOpts>(R"({"output":{"type":"json","name":"n","schema":{}}})");
  ASSERT_TRUE(opts.has_value()) << opts.error().to_string();
  EXPECT_TRUE(std::holds_alternative<LlmOutputJson>(opts->output));
}

}  // namespace
}  // namespace velmarin::plugin::operation
