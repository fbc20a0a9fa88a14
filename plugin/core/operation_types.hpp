#pragma once

// The contract types of the host operations' records: one builder per record, given the depth
// at which the record's node will stand. A builder refuses with DepthLimit (64) when the depth,
// or the depth of any node it builds, would pass 64; it holds no state, so two calls with the
// same depth give equal trees. Records are closed structs without rules (the notification's
// title and body excepted); plain enumerations are open, externally tagged unit variants.
// Records that share a shape share one builder (the path, bytes, reader, directory, writer, key,
// deleted and timeout records).

#include <cstdint>
#include <expected>

#include "plugin/core/contract_ir.hpp"
#include "plugin/core/ir_error.hpp"

namespace velmarin::plugin::operation {

using TypeResult = std::expected<TypeNode, IrError>;

// Language models.
TypeResult ir_of_llm_role(std::uint64_t depth);
TypeResult ir_of_llm_part(std::uint64_t depth);
TypeResult ir_of_llm_message(std::uint64_t depth);
TypeResult ir_of_llm_warning_code(std::uint64_t depth);
TypeResult ir_of_llm_warning(std::uint64_t depth);
TypeResult ir_of_llm_finish(std::uint64_t depth);
TypeResult ir_of_llm_usage(std::uint64_t depth);
TypeResult ir_of_llm_model_ref(std::uint64_t depth);
// LlmChatIntoResp.
TypeResult ir_of_llm_chat_resp(std::uint64_t depth);
TypeResult ir_of_llm_tier(std::uint64_t depth);
TypeResult ir_of_llm_reasoning(std::uint64_t depth);
TypeResult ir_of_llm_output(std::uint64_t depth);
TypeResult ir_of_optional_f32(std::uint64_t depth);
TypeResult ir_of_optional_u32(std::uint64_t depth);
// LlmChatOpts.
TypeResult chat_options_type(std::uint64_t depth);
TypeResult ir_of_llm_embed_kind(std::uint64_t depth);
TypeResult ir_of_llm_embed_req(std::uint64_t depth);
TypeResult ir_of_llm_embed_opts(std::uint64_t depth);
TypeResult ir_of_llm_embed_resp(std::uint64_t depth);

// HTTP and MCP.
TypeResult ir_of_http_method(std::uint64_t depth);
TypeResult ir_of_http_header(std::uint64_t depth);
TypeResult ir_of_http_auth(std::uint64_t depth);
TypeResult ir_of_http_secret(std::uint64_t depth);
// Always at depth 0.
TypeResult ir_of_http_request_req();
TypeResult ir_of_http_request_into_resp(std::uint64_t depth);
// HttpRequestOpts, HttpRequestIntoOpts, McpListToolsOpts, McpCallToolOpts.
TypeResult ir_of_timeout_record(std::uint64_t depth);
TypeResult ir_of_mcp_server(std::uint64_t depth);
TypeResult ir_of_mcp_list_tools_req(std::uint64_t depth);
TypeResult ir_of_mcp_tool(std::uint64_t depth);
TypeResult ir_of_mcp_list_tools_resp(std::uint64_t depth);
TypeResult ir_of_mcp_call_tool_req(std::uint64_t depth);
TypeResult ir_of_mcp_call_tool_resp(std::uint64_t depth);

// Notifications, output, random, secrets, clipboard.
TypeResult ir_of_notify_adjustment(std::uint64_t depth);
// NotifySendResp.
TypeResult ir_of_notify_send_port(std::uint64_t depth);
TypeResult ir_of_notify_level(std::uint64_t depth);
TypeResult ir_of_notify_presentation(std::uint64_t depth);
TypeResult ir_of_notify_send_req(std::uint64_t depth);
TypeResult ir_of_notify_send_opts(std::uint64_t depth);
TypeResult ir_of_output_write_resp(std::uint64_t depth);
TypeResult ir_of_random_bytes_req(std::uint64_t depth);
TypeResult ir_of_secrets_get_resp(std::uint64_t depth);
TypeResult ir_of_secrets_set_req(std::uint64_t depth);
TypeResult ir_of_clipboard_read_text_resp(std::uint64_t depth);
TypeResult ir_of_clipboard_write_text_req(std::uint64_t depth);

// Files.
TypeResult ir_of_fs_entry_kind(std::uint64_t depth);
TypeResult ir_of_fs_write_mode(std::uint64_t depth);
// FsStatReq, FsRemoveReq, FsOpenDirReq, FsOpenReadReq (FsPathReq).
TypeResult ir_of_path_record(std::uint64_t depth);
// FsReadResp, FsReadAtResp, BlobReadResp, RandomBytesResp, OutputWriteReq.
TypeResult ir_of_bytes_record(std::uint64_t depth);
// FsOpenReadResp, FsCloseReadReq.
TypeResult ir_of_reader_record(std::uint64_t depth);
// FsOpenDirResp, FsCloseDirReq.
TypeResult ir_of_dir_record(std::uint64_t depth);
TypeResult ir_of_fs_root(std::uint64_t depth);
TypeResult ir_of_fs_roots_resp(std::uint64_t depth);
TypeResult ir_of_fs_remove_resp(std::uint64_t depth);
TypeResult ir_of_fs_read_req(std::uint64_t depth);
TypeResult ir_of_fs_read_at_req(std::uint64_t depth);
TypeResult ir_of_fs_write_req(std::uint64_t depth);
TypeResult ir_of_fs_stat_entry(std::uint64_t depth);
TypeResult ir_of_fs_stat_resp(std::uint64_t depth);
TypeResult ir_of_fs_dir_entry(std::uint64_t depth);
TypeResult ir_of_fs_next_dir_page_req(std::uint64_t depth);
TypeResult ir_of_fs_next_dir_page_resp(std::uint64_t depth);

// Blobs and the store.
// BlobCreateResp, BlobFinishReq, BlobAbortReq (BlobWriterReq).
TypeResult ir_of_writer_record(std::uint64_t depth);
TypeResult ir_of_blob_create_req(std::uint64_t depth);
TypeResult ir_of_blob_write_req(std::uint64_t depth);
TypeResult ir_of_blob_stat_resp(std::uint64_t depth);
// StoreGetReq, StoreDeleteReq, SecretsGetReq, SecretsDeleteReq (StoreKeyReq, SecretsKeyReq).
TypeResult ir_of_key_record(std::uint64_t depth);
// StoreDeleteResp, SecretsDeleteResp.
TypeResult ir_of_deleted_record(std::uint64_t depth);
TypeResult ir_of_store_get_resp(std::uint64_t depth);
TypeResult ir_of_store_set_req(std::uint64_t depth);
TypeResult ir_of_store_list_req(std::uint64_t depth);
TypeResult ir_of_store_list_resp(std::uint64_t depth);

// Configuration, locale, time, calls, logs and events.
TypeResult ir_of_config_get_resp(std::uint64_t depth);
TypeResult ir_of_locale_get_resp(std::uint64_t depth);
TypeResult ir_of_time_now_resp(std::uint64_t depth);
TypeResult ir_of_call_request_id_resp(std::uint64_t depth);
TypeResult ir_of_call_progress_req(std::uint64_t depth);
TypeResult ir_of_log_level(std::uint64_t depth);
TypeResult ir_of_log_emit_req(std::uint64_t depth);
TypeResult ir_of_event_publish_req(std::uint64_t depth);
TypeResult ir_of_event_publish_resp(std::uint64_t depth);
TypeResult ir_of_event_source(std::uint64_t depth);
// What an event handler receives (Delivered).
TypeResult ir_of_delivered_event(std::uint64_t depth);

// Text recognition.
TypeResult ir_of_ocr_detail(std::uint64_t depth);
TypeResult ir_of_ocr_warning_code(std::uint64_t depth);
TypeResult ir_of_ocr_granularity(std::uint64_t depth);
TypeResult ir_of_ocr_recognize_opts(std::uint64_t depth);
TypeResult ir_of_ocr_box(std::uint64_t depth);
TypeResult ir_of_ocr_span(std::uint64_t depth);
TypeResult ir_of_ocr_warning(std::uint64_t depth);
TypeResult ir_of_ocr_recognize_resp(std::uint64_t depth);

// The deepest level any node of a built tree reaches below its root (0 for a leaf).
std::uint64_t nesting_below(const TypeNode& node);
// The tree when every node of it, standing under a root at `depth`, stays within level 64.
TypeResult at_depth(std::uint64_t depth, TypeNode tree);

}  // namespace velmarin::plugin::operation
