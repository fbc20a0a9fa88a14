#include "plugin/contracts/catalog.hpp"

#include <array>
#include <mutex>

#include <fmt/format.h>

#include "plugin/contracts/catalog_records.hpp"
#include "plugin/core/capability.hpp"
#include "plugin/core/invariant.hpp"
#include "plugin/core/operation_cache.hpp"
#include "plugin/core/plugin_id.hpp"
#include "plugin/core/type_check.hpp"

namespace velmarin::plugin::contracts {
namespace {

namespace op = operation;
using C = Capability;

constexpr std::uint64_t kNone = 0;

// Catalogue order; every row's flag is true but the notification's.
constexpr std::array<OperationDefinition, kSystemOperationCount> kDefinitions = {{
    {"system.time.now", 1, C::TIME, kNone, nullptr, nullptr, op::ir_of_time_now_resp},
    {"system.random.bytes", 1, C::RANDOM, kNone, op::ir_of_random_bytes_req, nullptr,
     op::ir_of_bytes_record},
    {"system.locale.get", 1, C::LOCALE, kNone, nullptr, nullptr, op::ir_of_locale_get_resp},
    {"system.log.emit", 1, C::LOG, kNone, op::ir_of_log_emit_req, nullptr, nullptr},
    {"system.config.get", 1, C::CONFIG, kNone, nullptr, nullptr, op::ir_of_config_get_resp},
    {"system.secrets.get", 1, C::SECRETS_READ, kNone, op::ir_of_key_record, nullptr,
     op::ir_of_secrets_get_resp},
    {"system.clipboard.read_text", 1, C::CLIPBOARD_READ, kNone, nullptr, nullptr,
     op::ir_of_clipboard_read_text_resp},
    {"system.clipboard.write_text", 1, C::CLIPBOARD_WRITE, kNone,
     op::ir_of_clipboard_write_text_req, nullptr, nullptr},
    {"system.blob.stat", 1, C::BLOB, kNone, ir_of_blob_stat_req, nullptr, op::ir_of_blob_stat_resp},
    {"system.blob.read", 1, C::BLOB, kNone, ir_of_blob_read_req, nullptr, op::ir_of_bytes_record},
    {"system.blob.create", 1, C::BLOB, kNone, op::ir_of_blob_create_req, nullptr,
     op::ir_of_writer_record},
    {"system.blob.write", 1, C::BLOB, kNone, op::ir_of_blob_write_req, nullptr, nullptr},
    {"system.blob.finish", 1, C::BLOB, kNone, op::ir_of_writer_record, nullptr,
     ir_of_blob_finish_resp},
    {"system.blob.abort", 1, C::BLOB, kNone, op::ir_of_writer_record, nullptr, nullptr},
    {"system.event.publish", 2, C::EVENT_PUBLISH, kNone, op::ir_of_event_publish_req, nullptr,
     op::ir_of_event_publish_resp},
    {"system.notify.send", 1, C::NOTIFY, kNone, op::ir_of_notify_send_req,
     op::ir_of_notify_send_opts, op::ir_of_notify_send_port, false},
    {"system.ocr.recognize", 1, C::OCR_RECOGNIZE, C::BLOB, ir_of_ocr_recognize_req,
     op::ir_of_ocr_recognize_opts, op::ir_of_ocr_recognize_resp},
    {"system.fs.roots", 1, C::FS_READ, kNone, nullptr, nullptr, op::ir_of_fs_roots_resp},
    {"system.fs.stat", 1, C::FS_READ, kNone, op::ir_of_path_record, nullptr,
     op::ir_of_fs_stat_resp},
    {"system.fs.open_dir", 1, C::FS_READ, kNone, op::ir_of_path_record, nullptr,
     op::ir_of_dir_record},
    {"system.fs.next_dir_page", 2, C::FS_READ, kNone, op::ir_of_fs_next_dir_page_req, nullptr,
     op::ir_of_fs_next_dir_page_resp},
    {"system.fs.close_dir", 1, C::FS_READ, kNone, op::ir_of_dir_record, nullptr, nullptr},
    {"system.fs.read", 1, C::FS_READ, kNone, op::ir_of_fs_read_req, nullptr,
     op::ir_of_bytes_record},
    {"system.fs.open_read", 1, C::FS_READ, kNone, op::ir_of_path_record, nullptr,
     op::ir_of_reader_record},
    {"system.fs.read_at", 1, C::FS_READ, kNone, op::ir_of_fs_read_at_req, nullptr,
     op::ir_of_bytes_record},
    {"system.fs.close_read", 1, C::FS_READ, kNone, op::ir_of_reader_record, nullptr, nullptr},
    {"system.fs.write", 1, C::FS_WRITE, kNone, op::ir_of_fs_write_req, nullptr, nullptr},
    {"system.fs.write_data", 1, C::FS_WRITE, C::BLOB, ir_of_fs_write_data_req, nullptr, nullptr},
    {"system.fs.remove", 1, C::FS_WRITE, kNone, op::ir_of_path_record, nullptr,
     op::ir_of_fs_remove_resp},
    {"system.secrets.set", 1, C::SECRETS_WRITE, kNone, op::ir_of_secrets_set_req, nullptr, nullptr},
    {"system.secrets.delete", 1, C::SECRETS_DELETE, kNone, op::ir_of_key_record, nullptr,
     op::ir_of_deleted_record},
    {"system.store.get", 1, C::STORE, kNone, op::ir_of_key_record, nullptr,
     op::ir_of_store_get_resp},
    {"system.store.set", 1, C::STORE, kNone, op::ir_of_store_set_req, nullptr, nullptr},
    {"system.store.delete", 1, C::STORE, kNone, op::ir_of_key_record, nullptr,
     op::ir_of_deleted_record},
    {"system.store.list", 1, C::STORE, kNone, op::ir_of_store_list_req, nullptr,
     op::ir_of_store_list_resp},
    {"system.http.request", 2, C::BLOB | C::NET_HTTP, kNone, http_request_req,
     op::ir_of_timeout_record, ir_of_http_request_resp},
    {"system.http.request_into", 1, C::BLOB | C::NET_HTTP, kNone, http_request_req,
     op::ir_of_timeout_record, op::ir_of_http_request_into_resp},
    {"system.llm.chat", 1, C::LLM_CHAT, C::BLOB, ir_of_llm_chat_req, op::chat_options_type,
     ir_of_llm_chat_full_resp},
    {"system.llm.chat_into", 1, C::LLM_CHAT, C::BLOB, ir_of_llm_chat_into_req,
     op::chat_options_type, op::ir_of_llm_chat_resp},
    {"system.llm.embed", 1, C::LLM_EMBED, kNone, op::ir_of_llm_embed_req, op::ir_of_llm_embed_opts,
     op::ir_of_llm_embed_resp},
    {"system.mcp.list_tools", 1, C::MCP_LIST_TOOLS, kNone, op::ir_of_mcp_list_tools_req,
     op::ir_of_timeout_record, op::ir_of_mcp_list_tools_resp},
    {"system.mcp.call_tool", 1, C::MCP_CALL_TOOL, kNone, op::ir_of_mcp_call_tool_req,
     op::ir_of_timeout_record, op::ir_of_mcp_call_tool_resp},
    {"system.call.request_id", 1, kNone, kNone, nullptr, nullptr, op::ir_of_call_request_id_resp},
    {"system.call.progress", 2, kNone, kNone, op::ir_of_call_progress_req, nullptr, nullptr},
    {"system.output.write", 1, kNone, kNone, op::ir_of_bytes_record, nullptr,
     op::ir_of_output_write_resp},
}};

// A port type derived at depth 0; a definition without a builder carries nothing.
operation::TypeResult derive(OperationDefinition::Builder builder) {
  if (!builder) return TypeNode(node::Unit{});
  return builder(0);
}

std::expected<TypeNode, std::string> derive_checked(OperationDefinition::Builder builder,
                                                    std::string_view step) {
  auto type = derive(builder);
  if (!type) return std::unexpected(fmt::format("{}: {}", step, type.error().to_string()));
  return std::move(*type);
}

std::expected<PortIr, std::string> port_of(TypeNode type, std::string_view step) {
  std::uint64_t counter = 0;
  if (auto ok = validate_type(type, 0, counter, TypeRole::Port); !ok) {
    return std::unexpected(fmt::format("{}: {}", step, ok.error().to_string()));
  }
  PortIr port;
  port.uti = "public.json";
  port.type = std::move(type);
  return port;
}

}  // namespace

std::span<const OperationDefinition> operation_definitions() { return kDefinitions; }

std::expected<OperationEntry, std::string> build_operation(const OperationDefinition& d) {
  auto request = derive_checked(d.request, "Req IR extraction");
  if (!request) return std::unexpected(std::move(request.error()));
  auto options = derive_checked(d.options, "Opts IR extraction");
  if (!options) return std::unexpected(std::move(options.error()));
  auto response = derive_checked(d.response, "Resp IR extraction");
  if (!response) return std::unexpected(std::move(response.error()));

  // The plugin-side view: the same definitions, derived again, must give the same trees.
  const auto request_again = derive(d.request);
  const auto response_again = derive(d.response);
  if (!request_again || !(*request_again == *request) || !response_again ||
      !(*response_again == *response)) {
    return std::unexpected(fmt::format("the guest view of `{}` describes another contract", d.id));
  }

  auto req = port_of(std::move(*request), "request port satisfies the IR limits");
  if (!req) return std::unexpected(std::move(req.error()));
  auto resp = port_of(std::move(*response), "response port satisfies the IR limits");
  if (!resp) return std::unexpected(std::move(resp.error()));

  auto names = requirement_names(Capability{d.required}, Capability{d.optional}).extend({}, {});
  auto contract = ContractIr::make(
      std::string(d.id), d.version, std::move(*req), std::move(*resp), std::move(*options),
      RequirementsIr{std::move(names.required), std::move(names.optional)});
  if (!contract) {
    return std::unexpected(
        fmt::format("the contract of `{}` is invalid: {}", d.id, contract.error().to_string()));
  }
  return OperationEntry{std::move(*contract), d.contract_flag};
}

std::vector<OperationEntry> build_system_operations() {
  std::vector<OperationEntry> entries;
  entries.reserve(kSystemOperationCount);
  for (const auto& definition : kDefinitions) {
    auto entry = build_operation(definition);
    if (!entry) invariant_violated(entry.error());
    entries.push_back(std::move(*entry));
  }
  return entries;
}

std::span<const OperationEntry> system_operations() {
  // Built once and kept for the life of the process.
  static const std::vector<OperationEntry>* const catalogue =
      new std::vector<OperationEntry>(build_system_operations());
  return *catalogue;
}

const OperationEntry* find_operation(std::string_view id) {
  for (const auto& entry : system_operations()) {
    if (entry.contract.id() == id) return &entry;
  }
  return nullptr;
}

const OperationEntry* find_operation(std::string_view id, std::uint32_t version) {
  const OperationEntry* entry = find_operation(id);
  return entry && entry->contract.version() == version ? entry : nullptr;
}

std::expected<const ContractIr*, Failure> operation_port_ir(std::string_view id,
                                                            std::uint32_t version) {
  if (auto ok = OperationId::parse(id, version); !ok) return std::unexpected(std::move(ok.error()));
  const OperationEntry* entry = find_operation(id, version);
  if (!entry) {
    return std::unexpected(invalid_input(
        fmt::format("`{}` at version {} is no operation of the host catalogue", id, version)));
  }
  auto cached = operation::cached_port_ir(
      operation::OperationKey::of(id, version), id,
      [entry]() -> std::expected<ContractIr, std::string> { return entry->contract; });
  if (!cached) invariant_violated(cached.error());
  return *cached;
}

bool fits(const OperationEntry& handler, const OperationEntry& entry) { return handler == entry; }

}  // namespace velmarin::plugin::contracts
