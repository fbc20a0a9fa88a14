#pragma once

// The checks a host operation's request and options pass before the operation starts. Each is
// a pure function: it passes, or gives the failure answered in place of the response. Tests run
// in a fixed order and the first broken one ends the check. Refusals carry "execution"
// "not_started"; size overruns are `resource_limit_exceeded` so that a caller can tell them
// from malformed input. Counts of text are in UTF-8 bytes.

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "plugin/core/failure.hpp"
#include "plugin/core/operation_records.hpp"

namespace velmarin::plugin::operation {

using Check = std::expected<void, Failure>;

Check check_chat_messages(const std::vector<LlmMessage>& messages);
Check check_chat_opts(const LlmChatOpts& opts);
Check check_chat_into_opts(const LlmChatOpts& opts);
Check check_output_schema(const nlohmann::json& schema);
Check check_embed_req(const LlmEmbedReq& req);
Check check_embed_opts(const LlmEmbedOpts& opts);

Check check_url(std::string_view url);
Check check_header_name(std::string_view name);
Check check_http_headers(const std::vector<HttpHeader>& headers,
                         const std::optional<HttpAuth>& auth);
Check check_secret_ref(std::string_view reference);
Check check_http_secrets(const std::vector<HttpSecret>& secrets,
                         const std::vector<HttpHeader>& headers);
Check check_http_request_req(const HttpRequestReq& req);
Check check_http_opts(const TimeoutOpts& opts);
Check check_mcp_server(const McpServer& server);
Check check_mcp_call_tool_req(const McpCallToolReq& req);
Check check_mcp_opts(const TimeoutOpts& opts);

Check check_next_dir_page_req(const FsNextDirPageReq& req);
Check check_fs_read_req(const FsReadReq& req);
Check check_fs_read_at_req(const FsReadAtReq& req);
Check check_fs_write_req(const FsWriteReq& req);
Check check_blob_create_req(const BlobCreateReq& req);
Check check_blob_write_req(const BlobWriteReq& req);
Check check_blob_read_req(const BlobReadReq& req);
Check check_output_write_req(const BytesRecord& req);
Check check_random_bytes_req(const RandomBytesReq& req);
Check check_log_emit_req(const LogEmitReq& req);
Check check_event_name(std::string_view name);

Check check_store_text(std::string_view text, std::string_view word);
Check check_store_key_req(const KeyReq& req);
Check check_store_set_req(const StoreSetReq& req);
Check check_store_list_req(const StoreListReq& req);
Check check_secrets_set_req(const SecretsSetReq& req);

Check check_ocr_opts(const OcrRecognizeOpts& opts);
Check check_ocr_req(const OcrRecognizeReq& req);
Check check_notify_send_req(const NotifySendReq& req);
Check check_call_progress_req(const CallProgressReq& req);

// The failure of a host action that no call records.
Failure no_call_failure();

// One entry read from the clipboard: its type and either its bytes or a file path.
struct ClipboardFilePath {
  std::string path;
  friend bool operator==(const ClipboardFilePath&, const ClipboardFilePath&) = default;
};
struct ClipboardEntry {
  std::string uti;
  std::variant<InlineBytes, ClipboardFilePath> content;
};

// The entry as typed data; a file path is the host's to read through its file capability.
std::expected<TypedData, Failure> typed_clipboard_entry(ClipboardEntry entry);

// The size of typed data: its inline bytes, or the blob's size.
std::uint64_t data_size(const TypedData& data) noexcept;

}  // namespace velmarin::plugin::operation

namespace velmarin::plugin::secret {
// A key of a plugin's secret store.
std::expected<void, Failure> validate_key(std::string_view key);
}  // namespace velmarin::plugin::secret
