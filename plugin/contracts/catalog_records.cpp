#include "plugin/contracts/catalog_records.hpp"

#include <string>
#include <utility>
#include <vector>

#include "base/expected.hpp"

namespace velmarin::plugin::contracts {
namespace {

namespace op = operation;

FieldNode f(std::string name, TypeNode type, bool omittable = false) {
  return FieldNode{std::move(name), std::move(type), omittable, {}};
}

TypeNode rec(std::vector<FieldNode> fields) { return node::Struct{std::move(fields), true}; }

TypeResult at(std::uint64_t depth, TypeNode tree) { return op::at_depth(depth, std::move(tree)); }

TypeNode data() { return TypeNode::resource(); }

}  // namespace

TypeResult ir_of_blob_stat_req(std::uint64_t d) { return at(d, rec({f("data", data())})); }

TypeResult ir_of_blob_read_req(std::uint64_t d) {
  return at(d, rec({f("data", data()), f("offset", TypeNode::number(NumberWidth::U64)),
                    f("len", TypeNode::number(NumberWidth::U32))}));
}

TypeResult ir_of_blob_finish_resp(std::uint64_t d) { return at(d, rec({f("data", data())})); }

TypeResult ir_of_ocr_recognize_req(std::uint64_t d) { return at(d, rec({f("image", data())})); }

TypeResult ir_of_fs_write_data_req(std::uint64_t d) {
  if (d > kIrMaxDepth) return std::unexpected(IrError::DepthLimit{kIrMaxDepth});
  auto mode = VELMARIN_TRY(op::ir_of_fs_write_mode(d + 1));
  return at(d, rec({f("path", TypeNode::string()), f("data", data()), f("mode", std::move(mode))}));
}

TypeResult ir_of_http_request_resp(std::uint64_t d) {
  if (d > kIrMaxDepth) return std::unexpected(IrError::DepthLimit{kIrMaxDepth});
  auto header = VELMARIN_TRY(op::ir_of_http_header(d + 2));
  return at(d, rec({f("status", TypeNode::number(NumberWidth::U16)),
                    f("headers", TypeNode::list(std::move(header))), f("body", data()),
                    f("url", TypeNode::string())}));
}

TypeResult ir_of_llm_chat_req(std::uint64_t d) {
  if (d > kIrMaxDepth) return std::unexpected(IrError::DepthLimit{kIrMaxDepth});
  auto message = VELMARIN_TRY(op::ir_of_llm_message(d + 2));
  return at(d, rec({f("messages", TypeNode::list(std::move(message)))}));
}

TypeResult ir_of_llm_chat_into_req(std::uint64_t d) {
  if (d > kIrMaxDepth) return std::unexpected(IrError::DepthLimit{kIrMaxDepth});
  auto message = VELMARIN_TRY(op::ir_of_llm_message(d + 2));
  return at(d, rec({f("messages", TypeNode::list(std::move(message))),
                    f("lenient", node::Bool{}, true)}));
}

TypeResult ir_of_llm_chat_full_resp(std::uint64_t d) {
  if (d > kIrMaxDepth) return std::unexpected(IrError::DepthLimit{kIrMaxDepth});
  auto message = VELMARIN_TRY(op::ir_of_llm_message(d + 1));
  auto finish = VELMARIN_TRY(op::ir_of_llm_finish(d + 1));
  auto usage = VELMARIN_TRY(op::ir_of_llm_usage(d + 1));
  auto model = VELMARIN_TRY(op::ir_of_llm_model_ref(d + 1));
  auto warning = VELMARIN_TRY(op::ir_of_llm_warning(d + 2));
  return at(
      d,
      rec({f("message", std::move(message)), f("json", TypeNode::option(node::Dynamic{}), true),
           f("finish", std::move(finish)), f("usage", std::move(usage)),
           f("model", std::move(model)), f("warnings", TypeNode::list(std::move(warning)), true)}));
}

TypeResult http_request_req(std::uint64_t) { return op::ir_of_http_request_req(); }

}  // namespace velmarin::plugin::contracts
