#include "plugin/core/operation_types.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "plugin/core/tests/builders.hpp"

namespace velmarin::plugin::operation {
namespace {

using Builder = TypeResult (*)(std::uint64_t);

// The fields of a built record, kept beyond the built tree.
std::vector<FieldNode> fields_of(const TypeResult& built) {
  return built.value().get_if<node::Struct>()->fields;
}

struct Threshold {
  const char* record;
  Builder build;
  std::uint64_t refuses_from;
};

// The smallest depth at which each builder refuses; one below it succeeds.
const Threshold kThresholds[] = {
    {"LlmRole", ir_of_llm_role, 65},
    {"LlmMessage", ir_of_llm_message, 64},
    {"LlmWarningCode", ir_of_llm_warning_code, 65},
    {"LlmWarning", ir_of_llm_warning, 63},
    {"LlmFinish", ir_of_llm_finish, 65},
    {"LlmUsage", ir_of_llm_usage, 63},
    {"LlmModelRef", ir_of_llm_model_ref, 64},
    {"LlmChatIntoResp", ir_of_llm_chat_resp, 61},
    {"LlmTier", ir_of_llm_tier, 65},
    {"LlmReasoning", ir_of_llm_reasoning, 65},
    {"LlmOutput", ir_of_llm_output, 64},
    {"option<f32>", ir_of_optional_f32, 64},
    {"option<u32>", ir_of_optional_u32, 64},
    {"LlmChatOpts", chat_options_type, 63},
    {"HttpMethod", ir_of_http_method, 65},
    {"HttpHeader", ir_of_http_header, 64},
    {"HttpAuth", ir_of_http_auth, 64},
    {"HttpSecret", ir_of_http_secret, 64},
    {"HttpRequestIntoResp", ir_of_http_request_into_resp, 62},
    {"NotifyAdjustment", ir_of_notify_adjustment, 65},
    {"NotifySendResp", ir_of_notify_send_port, 63},
    {"OutputWriteResp", ir_of_output_write_resp, 64},
    {"RandomBytesReq", ir_of_random_bytes_req, 64},
    {"SecretsGetResp", ir_of_secrets_get_resp, 63},
    {"SecretsSetReq", ir_of_secrets_set_req, 64},
    {"ClipboardReadTextResp", ir_of_clipboard_read_text_resp, 63},
    {"ClipboardWriteTextReq", ir_of_clipboard_write_text_req, 64},
    {"TimeNowResp", ir_of_time_now_resp, 64},
    {"reader record", ir_of_reader_record, 63},
    {"FsStatResp", ir_of_fs_stat_resp, 61},
    {"OcrRecognizeResp", ir_of_ocr_recognize_resp, 60},
    {"LlmEmbedResp", ir_of_llm_embed_resp, 61},
    {"McpCallToolReq", ir_of_mcp_call_tool_req, 61},
};

TEST(OperationTypesTest, EachBuilderRefusesFromItsThresholdAndRepeatsItself) {
  for (const auto& t : kThresholds) {
    SCOPED_TRACE(t.record);
    auto refused = t.build(t.refuses_from);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error(), IrError(IrError::DepthLimit{64}));
    EXPECT_FALSE(t.build(~std::uint64_t{0}).has_value());
    auto built = t.build(t.refuses_from - 1);
    ASSERT_TRUE(built.has_value()) << built.error().to_string();
    EXPECT_EQ(*built, *t.build(t.refuses_from - 1));
    EXPECT_EQ(*built, *t.build(0));
  }
}

TEST(OperationTypesTest, SmallRecordsHoldTheirFieldsInOrder) {
  const TypeNode output = *ir_of_output_write_resp(63);
  EXPECT_EQ(
      output.to_json().dump(),
      R"({"closed":true,"fields":[{"name":"written","type":{"kind":"number","width":"u64"}}],"kind":"struct"})");
  const auto time = fields_of(ir_of_time_now_resp(63));
  ASSERT_EQ(time.size(), 1u);
  EXPECT_EQ(time[0].name, "unix_ms");
  EXPECT_EQ(time[0].type, TypeNode::number(NumberWidth::I64));

  const auto read = fields_of(ir_of_fs_read_req(0));
  EXPECT_EQ(read[1].type, TypeNode::number(NumberWidth::U64));
  EXPECT_EQ(read[2].type, TypeNode::number(NumberWidth::U32));
  const auto entry = fields_of(ir_of_fs_stat_entry(0));
  EXPECT_EQ(entry[1].type, TypeNode::number(NumberWidth::U64));
  EXPECT_EQ(entry[2].type, TypeNode::option(TypeNode::number(NumberWidth::I64)));
  const auto box = fields_of(ir_of_ocr_box(0));
  for (const auto& field : box) EXPECT_EQ(field.type, TypeNode::number(NumberWidth::F32));
  const auto progress = fields_of(ir_of_call_progress_req(0));
  EXPECT_EQ(progress[1].type, TypeNode::option(TypeNode::number(NumberWidth::F64)));
  EXPECT_EQ(progress[2].type, TypeNode::option(TypeNode::number(NumberWidth::U64)));
}

TEST(OperationTypesTest, OptionsRecordsLeaveEveryFieldOutButRequiredOnes) {
  for (Builder build : {chat_options_type, ir_of_ocr_recognize_opts, ir_of_llm_embed_opts,
                        ir_of_notify_send_opts}) {
    for (const auto& field : fields_of(build(0))) {
      EXPECT_TRUE(field.omittable) << field.name;
      EXPECT_TRUE(field.rules.empty()) << field.name;
    }
  }
  const auto progress = fields_of(ir_of_call_progress_req(0));
  for (const auto& field : progress) {
    EXPECT_EQ(field.omittable, field.name != "stage") << field.name;
  }
  EXPECT_EQ(fields_of(chat_options_type(0)).size(), 7u);
}

TEST(OperationTypesTest, EnumerationsAreOpenAndExternalButTheTwoTaggedUnions) {
  for (Builder build :
       {ir_of_llm_role, ir_of_llm_finish, ir_of_http_method, ir_of_http_auth, ir_of_http_secret,
        ir_of_notify_adjustment, ir_of_fs_entry_kind, ir_of_log_level, ir_of_ocr_granularity,
        ir_of_event_source, ir_of_llm_embed_kind, ir_of_notify_presentation}) {
    const TypeNode built = *build(0);
    const auto* e = built.get_if<node::Enum>();
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(e->closed);
    EXPECT_TRUE(std::holds_alternative<tag::External>(e->tag));
  }
  for (Builder build : {ir_of_llm_part, ir_of_llm_output}) {
    const TypeNode built = *build(0);
    const auto* e = built.get_if<node::Enum>();
    EXPECT_TRUE(e->closed);
    EXPECT_EQ(e->tag, EnumTag(tag::Internal{"type"}));
  }
  const TypeNode source_type = *ir_of_event_source(0);
  const auto* source = source_type.get_if<node::Enum>();
  ASSERT_EQ(source->variants.size(), 2u);
  EXPECT_EQ(source->variants[0], (VariantNode{"host", shape::Unit{}}));
  EXPECT_EQ(source->variants[1].name, "program");
  EXPECT_EQ(std::get<shape::Struct>(source->variants[1].shape).fields[0].name, "id");
}

TEST(OperationTypesTest, OnlyTheNotificationRequestCarriesRules) {
  const auto notify = fields_of(ir_of_notify_send_req(0));
  EXPECT_EQ(notify[0].rules, std::vector<ValidationRule>{rule::Pattern{"\\S"}});
  EXPECT_EQ(notify[1].rules, std::vector<ValidationRule>{rule::Pattern{"\\S"}});
  EXPECT_TRUE(notify[2].omittable);
}

TEST(OperationTypesTest, StructuralEqualityFollowsOrderAndFlags) {
  using namespace testing;
  EXPECT_NE(strukt({field("a", text()), field("b", text())}),
            strukt({field("b", text()), field("a", text())}));
  EXPECT_NE(strukt({field("a", text())}, true), strukt({field("a", text())}, false));
  EXPECT_NE(
      strukt({field("a", text(), false, {rule::Range{RangeBound::of_f64(std::nan("")), {}}})}),
      strukt({field("a", text(), false, {rule::Range{RangeBound::of_f64(std::nan("")), {}}})}));
  EXPECT_EQ(ir_of_http_request_req(), ir_of_http_request_req());
}

}  // namespace
}  // namespace velmarin::plugin::operation
