#include "plugin/core/operation_types.hpp"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "base/expected.hpp"
#include "plugin/core/type_check.hpp"

namespace velmarin::plugin::operation {
namespace {

// Shapes: the trees without any depth check. The public builders check the depth of the whole
// tree, which refuses exactly where a builder of a nested record would.

FieldNode f(std::string name, TypeNode type, bool omittable = false) {
  return FieldNode{std::move(name), std::move(type), omittable, {}};
}
// An option field: always omittable.
FieldNode opt(std::string name, TypeNode inner) {
  return f(std::move(name), TypeNode::option(std::move(inner)), true);
}

TypeNode rec(std::vector<FieldNode> fields) { return node::Struct{std::move(fields), true}; }

TypeNode names(std::initializer_list<const char*> variants) {
  std::vector<VariantNode> out;
  for (const char* v : variants) out.push_back({v, shape::Unit{}});
  return node::Enum{std::move(out), tag::External{}, false};
}

VariantNode struct_variant(std::string name, std::vector<FieldNode> fields) {
  return {std::move(name), shape::Struct{std::move(fields)}};
}

TypeNode str() { return TypeNode::string(); }
TypeNode num(NumberWidth w) { return TypeNode::number(w); }
TypeNode u16() { return num(NumberWidth::U16); }
TypeNode u32() { return num(NumberWidth::U32); }
TypeNode u64() { return num(NumberWidth::U64); }
TypeNode i64() { return num(NumberWidth::I64); }
TypeNode f32() { return num(NumberWidth::F32); }
TypeNode f64() { return num(NumberWidth::F64); }
TypeNode boolean() { return node::Bool{}; }
TypeNode bytes() { return node::Bytes{}; }
TypeNode dynamic() { return node::Dynamic{}; }
TypeNode list(TypeNode item) { return TypeNode::list(std::move(item)); }
TypeNode ident() { return TypeNode::newtype(str()); }
TypeNode data() { return TypeNode::resource(); }

TypeNode llm_role() { return names({"system", "user", "assistant"}); }
TypeNode llm_part() {
  return node::Enum{
      {struct_variant("text", {f("text", str())}), struct_variant("opaque", {f("sealed", bytes())}),
       struct_variant("data", {f("data", data())})},
      tag::Internal{"type"},
      true};
}
TypeNode llm_message() { return rec({f("role", llm_role()), f("parts", list(llm_part()))}); }
TypeNode llm_warning_code() { return names({"ignored", "fallback", "reasoning_state_dropped"}); }
TypeNode llm_warning() { return rec({f("code", llm_warning_code()), opt("option", str())}); }
TypeNode llm_finish() { return names({"stop", "length", "content_filter", "refused", "other"}); }
TypeNode llm_usage() {
  return rec(
      {f("input", u32()), f("output", u32()), opt("reasoning", u32()), opt("cached", u32())});
}
TypeNode llm_model_ref() { return rec({f("ref", str()), f("name", str())}); }
TypeNode llm_chat_resp() {
  return rec({f("finish", llm_finish()), f("usage", llm_usage()), f("model", llm_model_ref()),
              f("warnings", list(llm_warning()), true)});
}
TypeNode llm_tier() { return names({"default", "fast", "smart"}); }
TypeNode llm_reasoning() { return names({"off", "low", "medium", "high"}); }
TypeNode llm_output() {
  return node::Enum{
      {{"text", shape::Unit{}}, struct_variant("json", {f("name", str()), f("schema", dynamic())})},
      tag::Internal{"type"},
      true};
}
TypeNode llm_embed_kind() { return names({"query", "document"}); }

TypeNode http_method() {
  return names({"get", "head", "post", "put", "patch", "delete", "options"});
}
TypeNode http_header() { return rec({f("name", str()), f("value", str())}); }
TypeNode http_auth() {
  return node::Enum{
      {struct_variant("bearer", {f("secret", str())}),
       struct_variant("header", {f("name", str()), f("secret", str()), f("prefix", str(), true)})},
      tag::External{},
      false};
}
TypeNode http_secret() {
  return node::Enum{{struct_variant("query", {f("name", str()), f("secret", str())}),
                     struct_variant("form", {f("name", str()), f("secret", str())}),
                     struct_variant("json", {f("pointer", str()), f("secret", str())})},
                    tag::External{},
                    false};
}
TypeNode http_request_req() {
  return rec({f("method", http_method()), f("url", str()), f("headers", list(http_header()), true),
              opt("body", data()), opt("auth", http_auth()),
              f("secrets", list(http_secret()), true)});
}
TypeNode mcp_server() {
  return rec({f("url", str()), f("headers", list(http_header()), true), opt("auth", http_auth())});
}

TypeNode mcp_tool() {
  return rec({f("name", str()), opt("description", str()), f("input_schema", str())});
}

TypeNode notify_level() { return names({"info", "warn", "error"}); }
TypeNode notify_presentation() { return names({"best_effort", "strict"}); }

TypeNode fs_entry_kind() { return names({"file", "dir", "other"}); }
TypeNode fs_root() { return rec({f("path", str()), f("writable", boolean())}); }
TypeNode fs_stat_entry() {
  return rec({f("kind", fs_entry_kind()), f("size", u64()), opt("modified_ms", i64())});
}
TypeNode fs_dir_entry() { return rec({f("name", str()), f("kind", fs_entry_kind())}); }

TypeNode log_level() { return names({"trace", "debug", "info", "warn", "error"}); }
TypeNode event_source() {
  return node::Enum{{{"host", shape::Unit{}}, struct_variant("program", {f("id", str())})},
                    tag::External{},
                    false};
}

TypeNode ocr_box() {
  return rec({f("x", f32()), f("y", f32()), f("width", f32()), f("height", f32())});
}
TypeNode ocr_granularity() { return names({"block", "line", "word", "glyph", "other"}); }
TypeNode ocr_span() {
  return rec({f("text", str()), opt("confidence", f32()), opt("bbox", ocr_box()),
              opt("granularity", ocr_granularity())});
}
TypeNode ocr_warning_code() { return names({"ignored", "fallback"}); }
TypeNode ocr_warning() { return rec({f("code", ocr_warning_code()), opt("option", str())}); }

IrError depth_error() { return IrError::DepthLimit{kIrMaxDepth}; }

TypeResult at(std::uint64_t depth, TypeNode tree) { return at_depth(depth, std::move(tree)); }

// The fields of a record that carry a default must not be options.
std::expected<void, IrError> refuse_defaulted_options(
    const TypeNode& record, std::initializer_list<std::string_view> names) {
  for (const auto& field : record.get_if<node::Struct>()->fields) {
    if (std::find(names.begin(), names.end(), field.name) == names.end()) continue;
    VELMARIN_TRY(refuse_option_type(field.name, field.type));
  }
  return {};
}

TypeResult with_defaults(std::uint64_t depth, TypeNode record,
                         std::initializer_list<std::string_view> defaulted) {
  VELMARIN_TRY(refuse_defaulted_options(record, defaulted));
  return at(depth, std::move(record));
}

std::uint64_t fields_nesting(const std::vector<FieldNode>& fields) {
  std::uint64_t deepest = 0;
  for (const auto& field : fields) deepest = std::max(deepest, 1 + nesting_below(field.type));
  return deepest;
}

}  // namespace

std::uint64_t nesting_below(const TypeNode& node) {
  return std::visit(
      [](const auto& n) -> std::uint64_t {
        using N = std::decay_t<decltype(n)>;
        if constexpr (std::is_same_v<N, node::Struct>) {
          return fields_nesting(n.fields);
        } else if constexpr (std::is_same_v<N, node::Enum>) {
          std::uint64_t deepest = 0;
          for (const auto& v : n.variants) {
            std::visit(
                [&](const auto& s) {
                  using S = std::decay_t<decltype(s)>;
                  if constexpr (std::is_same_v<S, shape::Newtype>) {
                    deepest = std::max(deepest, 1 + nesting_below(s.inner));
                  } else if constexpr (std::is_same_v<S, shape::Tuple>) {
                    for (const auto& item : s.items) {
                      deepest = std::max(deepest, 1 + nesting_below(item));
                    }
                  } else if constexpr (std::is_same_v<S, shape::Struct>) {
                    deepest = std::max(deepest, fields_nesting(s.fields));
                  }
                },
                v.shape);
          }
          return deepest;
        } else if constexpr (std::is_same_v<N, node::Newtype> || std::is_same_v<N, node::Option>) {
          return 1 + nesting_below(*n.inner);
        } else if constexpr (std::is_same_v<N, node::List>) {
          return 1 + nesting_below(*n.item);
        } else if constexpr (std::is_same_v<N, node::Map>) {
          return 1 + nesting_below(*n.value);
        } else if constexpr (std::is_same_v<N, node::Tuple>) {
          std::uint64_t deepest = 0;
          for (const auto& item : n.items) deepest = std::max(deepest, 1 + nesting_below(item));
          return deepest;
        } else {
          return 0;
        }
      },
      node.value());
}

TypeResult at_depth(std::uint64_t depth, TypeNode tree) {
  if (depth > kIrMaxDepth || nesting_below(tree) > kIrMaxDepth - depth) {
    return std::unexpected(depth_error());
  }
  return tree;
}

TypeResult ir_of_llm_role(std::uint64_t d) { return at(d, llm_role()); }
TypeResult ir_of_llm_part(std::uint64_t d) { return at(d, llm_part()); }
TypeResult ir_of_llm_message(std::uint64_t d) {
  // Only the role is held to the limit here; the parts list is built as it is.
  if (d > kIrMaxDepth) return std::unexpected(depth_error());
  VELMARIN_TRY(ir_of_llm_role(d + 1));
  return llm_message();
}
TypeResult ir_of_llm_warning_code(std::uint64_t d) { return at(d, llm_warning_code()); }
TypeResult ir_of_llm_warning(std::uint64_t d) { return at(d, llm_warning()); }
TypeResult ir_of_llm_finish(std::uint64_t d) { return at(d, llm_finish()); }
TypeResult ir_of_llm_usage(std::uint64_t d) { return at(d, llm_usage()); }
TypeResult ir_of_llm_model_ref(std::uint64_t d) { return at(d, llm_model_ref()); }
TypeResult ir_of_llm_chat_resp(std::uint64_t d) { return at(d, llm_chat_resp()); }
TypeResult ir_of_llm_tier(std::uint64_t d) { return at(d, llm_tier()); }
TypeResult ir_of_llm_reasoning(std::uint64_t d) { return at(d, llm_reasoning()); }
TypeResult ir_of_llm_output(std::uint64_t d) { return at(d, llm_output()); }
TypeResult ir_of_optional_f32(std::uint64_t d) { return at(d, TypeNode::option(f32())); }
TypeResult ir_of_optional_u32(std::uint64_t d) { return at(d, TypeNode::option(u32())); }
TypeResult chat_options_type(std::uint64_t d) {
  return with_defaults(
      d,
      rec({f("tier", llm_tier(), true), f("local_only", boolean(), true), opt("model", str()),
           opt("max_output_tokens", u32()), f("reasoning", llm_reasoning(), true),
           opt("temperature", f32()), f("output", llm_output(), true)}),
      {"tier", "reasoning", "output"});
}
TypeResult ir_of_llm_embed_kind(std::uint64_t d) { return at(d, llm_embed_kind()); }
TypeResult ir_of_llm_embed_req(std::uint64_t d) { return at(d, rec({f("inputs", list(str()))})); }
TypeResult ir_of_llm_embed_opts(std::uint64_t d) {
  return with_defaults(
      d, rec({f("kind", llm_embed_kind(), true), opt("dimensions", u32()), opt("model", str())}),
      {"kind"});
}
TypeResult ir_of_llm_embed_resp(std::uint64_t d) {
  return at(d, rec({f("dims", u32()), f("vectors", list(bytes())), f("model", str()),
                    f("warnings", list(llm_warning()), true)}));
}

TypeResult ir_of_http_method(std::uint64_t d) { return at(d, http_method()); }
TypeResult ir_of_http_header(std::uint64_t d) { return at(d, http_header()); }
TypeResult ir_of_http_auth(std::uint64_t d) { return at(d, http_auth()); }
TypeResult ir_of_http_secret(std::uint64_t d) { return at(d, http_secret()); }
TypeResult ir_of_http_request_req() { return at(0, http_request_req()); }
TypeResult ir_of_http_request_into_resp(std::uint64_t d) {
  return at(d, rec({f("status", u16()), f("headers", list(http_header())), f("url", str()),
                    f("written", u64()), f("streamed", boolean()), f("error_body", bytes()),
                    f("error_body_truncated", boolean())}));
}
TypeResult ir_of_timeout_record(std::uint64_t d) { return at(d, rec({opt("timeout_ms", u32())})); }
TypeResult ir_of_mcp_server(std::uint64_t d) { return at(d, mcp_server()); }
TypeResult ir_of_mcp_list_tools_req(std::uint64_t d) {
  return at(d, rec({f("server", mcp_server())}));
}
TypeResult ir_of_mcp_tool(std::uint64_t d) { return at(d, mcp_tool()); }
TypeResult ir_of_mcp_list_tools_resp(std::uint64_t d) {
  return at(d, rec({f("tools", list(mcp_tool()))}));
}
TypeResult ir_of_mcp_call_tool_req(std::uint64_t d) {
  return at(d, rec({f("server", mcp_server()), f("tool", str()), f("arguments", dynamic())}));
}
TypeResult ir_of_mcp_call_tool_resp(std::uint64_t d) {
  return at(d, rec({f("result", str()), f("is_error", boolean())}));
}

TypeResult ir_of_notify_adjustment(std::uint64_t d) { return at(d, names({"icon_unsupported"})); }
TypeResult ir_of_notify_send_port(std::uint64_t d) {
  return at(d, rec({opt("receipt", str()), f("adjustments", list(names({"icon_unsupported"})))}));
}
TypeResult ir_of_notify_level(std::uint64_t d) { return at(d, notify_level()); }
TypeResult ir_of_notify_presentation(std::uint64_t d) { return at(d, notify_presentation()); }
TypeResult ir_of_notify_send_req(std::uint64_t d) {
  // A title and a body each hold something that is not blank.
  auto visible = [](std::string name) {
    return FieldNode{std::move(name), str(), false, {rule::Pattern{"\\S"}}};
  };
  return with_defaults(d,
                       rec({visible("title"), visible("body"), f("level", notify_level(), true),
                            opt("icon", str())}),
                       {"level"});
}
TypeResult ir_of_notify_send_opts(std::uint64_t d) {
  return with_defaults(d, rec({f("presentation", notify_presentation(), true)}), {"presentation"});
}
TypeResult ir_of_output_write_resp(std::uint64_t d) { return at(d, rec({f("written", u64())})); }
TypeResult ir_of_random_bytes_req(std::uint64_t d) { return at(d, rec({f("len", u32())})); }
TypeResult ir_of_secrets_get_resp(std::uint64_t d) { return at(d, rec({opt("value", str())})); }
TypeResult ir_of_secrets_set_req(std::uint64_t d) {
  return at(d, rec({f("key", str()), f("value", str())}));
}
TypeResult ir_of_clipboard_read_text_resp(std::uint64_t d) {
  return at(d, rec({opt("text", str())}));
}
TypeResult ir_of_clipboard_write_text_req(std::uint64_t d) {
  return at(d, rec({f("text", str())}));
}

TypeResult ir_of_fs_entry_kind(std::uint64_t d) { return at(d, fs_entry_kind()); }
TypeResult ir_of_fs_write_mode(std::uint64_t d) { return at(d, names({"replace", "append"})); }
TypeResult ir_of_path_record(std::uint64_t d) { return at(d, rec({f("path", str())})); }
TypeResult ir_of_bytes_record(std::uint64_t d) { return at(d, rec({f("bytes", bytes())})); }
TypeResult ir_of_reader_record(std::uint64_t d) { return at(d, rec({f("reader", ident())})); }
TypeResult ir_of_dir_record(std::uint64_t d) { return at(d, rec({f("dir", ident())})); }
TypeResult ir_of_fs_root(std::uint64_t d) { return at(d, fs_root()); }
TypeResult ir_of_fs_roots_resp(std::uint64_t d) {
  return at(d, rec({f("roots", list(fs_root()))}));
}
TypeResult ir_of_fs_remove_resp(std::uint64_t d) { return at(d, rec({f("removed", boolean())})); }
TypeResult ir_of_fs_read_req(std::uint64_t d) {
  return at(d, rec({f("path", str()), f("offset", u64()), f("len", u32())}));
}
TypeResult ir_of_fs_read_at_req(std::uint64_t d) {
  return at(d, rec({f("reader", ident()), f("offset", u64()), f("len", u32())}));
}
TypeResult ir_of_fs_write_req(std::uint64_t d) {
  return at(d,
            rec({f("path", str()), f("bytes", bytes()), f("mode", names({"replace", "append"}))}));
}
TypeResult ir_of_fs_stat_entry(std::uint64_t d) { return at(d, fs_stat_entry()); }
TypeResult ir_of_fs_stat_resp(std::uint64_t d) {
  return at(d, rec({opt("entry", fs_stat_entry())}));
}
TypeResult ir_of_fs_dir_entry(std::uint64_t d) { return at(d, fs_dir_entry()); }
TypeResult ir_of_fs_next_dir_page_req(std::uint64_t d) {
  return at(d, rec({f("dir", ident()), f("max_scanned", u32())}));
}
TypeResult ir_of_fs_next_dir_page_resp(std::uint64_t d) {
  return at(d, rec({f("entries", list(fs_dir_entry())), f("scanned", u32()), f("done", boolean()),
                    f("unnamed", u32())}));
}

TypeResult ir_of_writer_record(std::uint64_t d) { return at(d, rec({f("writer", ident())})); }
TypeResult ir_of_blob_create_req(std::uint64_t d) { return at(d, rec({f("uti", str())})); }
TypeResult ir_of_blob_write_req(std::uint64_t d) {
  return at(d, rec({f("writer", ident()), f("bytes", bytes())}));
}
TypeResult ir_of_blob_stat_resp(std::uint64_t d) {
  return at(d, rec({f("size", u64()), f("uti", str())}));
}
TypeResult ir_of_key_record(std::uint64_t d) { return at(d, rec({f("key", str())})); }
TypeResult ir_of_deleted_record(std::uint64_t d) { return at(d, rec({f("deleted", boolean())})); }
TypeResult ir_of_store_get_resp(std::uint64_t d) { return at(d, rec({opt("value", bytes())})); }
TypeResult ir_of_store_set_req(std::uint64_t d) {
  return at(d, rec({f("key", str()), f("value", bytes())}));
}
TypeResult ir_of_store_list_req(std::uint64_t d) {
  return at(d, rec({f("prefix", str()), opt("after", str())}));
}
TypeResult ir_of_store_list_resp(std::uint64_t d) {
  return at(d, rec({f("keys", list(str())), f("more", boolean())}));
}

TypeResult ir_of_config_get_resp(std::uint64_t d) {
  return at(d, rec({f("values", dynamic()), f("config_version", u32())}));
}
TypeResult ir_of_locale_get_resp(std::uint64_t d) { return at(d, rec({f("tag", str())})); }
TypeResult ir_of_time_now_resp(std::uint64_t d) { return at(d, rec({f("unix_ms", i64())})); }
TypeResult ir_of_call_request_id_resp(std::uint64_t d) {
  return at(d, rec({opt("request_id", str())}));
}
TypeResult ir_of_call_progress_req(std::uint64_t d) {
  return at(d, rec({f("stage", str()), opt("fraction", f64()), opt("bytes", u64()),
                    opt("total", u64())}));
}
TypeResult ir_of_log_level(std::uint64_t d) { return at(d, log_level()); }
TypeResult ir_of_log_emit_req(std::uint64_t d) {
  return at(d, rec({f("level", log_level()), f("message", str())}));
}
TypeResult ir_of_event_publish_req(std::uint64_t d) {
  return at(d, rec({f("name", str()), f("data", dynamic())}));
}
TypeResult ir_of_event_publish_resp(std::uint64_t d) {
  return at(d, rec({f("queued_for", u32())}));
}
TypeResult ir_of_event_source(std::uint64_t d) { return at(d, event_source()); }
TypeResult ir_of_delivered_event(std::uint64_t d) {
  return at(d, rec({f("topic", str()), f("source", event_source()), f("data", dynamic())}));
}

TypeResult ir_of_ocr_detail(std::uint64_t d) { return at(d, names({"text", "line"})); }
TypeResult ir_of_ocr_warning_code(std::uint64_t d) { return at(d, ocr_warning_code()); }
TypeResult ir_of_ocr_granularity(std::uint64_t d) { return at(d, ocr_granularity()); }
TypeResult ir_of_ocr_recognize_opts(std::uint64_t d) {
  return with_defaults(
      d, rec({f("detail", names({"text", "line"}), true), f("languages", list(str()), true)}),
      {"detail"});
}
TypeResult ir_of_ocr_box(std::uint64_t d) { return at(d, ocr_box()); }
TypeResult ir_of_ocr_span(std::uint64_t d) { return at(d, ocr_span()); }
TypeResult ir_of_ocr_warning(std::uint64_t d) { return at(d, ocr_warning()); }
TypeResult ir_of_ocr_recognize_resp(std::uint64_t d) {
  return at(d, rec({f("text", str()), f("spans", list(ocr_span()), true),
                    f("warnings", list(ocr_warning()), true)}));
}

}  // namespace velmarin::plugin::operation
