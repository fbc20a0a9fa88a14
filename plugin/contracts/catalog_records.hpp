#pragma once

// The records the catalogue builds itself: the ports that carry typed data (blob stat, read and
// finish, text recognition, file write of data, the HTTP response) and the chat requests and
// response assembled from the language-model records.

#include <cstdint>

#include "plugin/core/operation_types.hpp"

namespace velmarin::plugin::contracts {

using operation::TypeResult;

TypeResult ir_of_blob_stat_req(std::uint64_t depth);
TypeResult ir_of_blob_read_req(std::uint64_t depth);
TypeResult ir_of_blob_finish_resp(std::uint64_t depth);
TypeResult ir_of_ocr_recognize_req(std::uint64_t depth);
TypeResult ir_of_fs_write_data_req(std::uint64_t depth);
TypeResult ir_of_http_request_resp(std::uint64_t depth);
TypeResult ir_of_llm_chat_req(std::uint64_t depth);
TypeResult ir_of_llm_chat_into_req(std::uint64_t depth);
// LlmChatResp, the response of "system.llm.chat".
TypeResult ir_of_llm_chat_full_resp(std::uint64_t depth);
// HttpRequestReq in the catalogue's builder shape; it always stands at depth 0.
TypeResult http_request_req(std::uint64_t depth);

}  // namespace velmarin::plugin::contracts
