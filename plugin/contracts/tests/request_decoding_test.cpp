// Requests converted under the catalogue's contracts decode into the request records the checks
// read, so the records' JSON forms and the contract types agree.

#include <gtest/gtest.h>

#include "plugin/contracts/catalog.hpp"
#include "plugin/core/operation_checks.hpp"
#include "plugin/core/port_value.hpp"
#include "plugin/core/typed.hpp"

namespace velmarin::plugin::contracts {
namespace {

using Json = nlohmann::json;

template <class T>
T decoded(std::string_view operation, const Json& json, bool options = false) {
  const ContractIr& contract = find_operation(operation)->contract;
  const PortRef port =
      options ? PortRef::options_of(contract) : PortRef::of(contract, PortSide::Request);
  HostBudget budget;
  auto value = from_json_typed_entry(port, input_from_json(json), budget);
  EXPECT_TRUE(value.has_value()) << (value ? "" : value.error().to_string());
  auto record = typed::decode<T>(std::move(value->value), *port.type);
  EXPECT_TRUE(record.has_value()) << (record ? "" : record.error().to_string());
  return std::move(*record);
}

const Json kText = {{"uti", "public.utf8-plain-text"}, {"content", {{"bytes", {104, 105}}}}};

TEST(RequestDecodingTest, CatalogueRequestsDecodeIntoTheirRecords) {
  const auto http = decoded<operation::HttpRequestReq>(
      "system.http.request",
      {{"method", "post"},
       {"url", "https://api.example/v1"},
       {"headers", {{{"name", "Content-Type"}, {"value", "application/x-www-form-urlencoded"}}}},
       {"body", kText},
       {"auth", {{"header", {{"name", "X-Key"}, {"secret", "api_key"}}}}},
       {"secrets", {{{"form", {{"name", "token"}, {"secret", "config/token"}}}}}}});
  EXPECT_EQ(http.method, operation::HttpMethod::Post);
  ASSERT_TRUE(http.body.has_value());
  EXPECT_EQ(http.body->uti, "public.utf8-plain-text");
  EXPECT_TRUE(operation::check_http_request_req(http));

  const auto chat = decoded<operation::LlmChatReq>(
      "system.llm.chat",
      {{"messages",
        {{{"role", "user"},
          {"parts", {{{"type", "text"}, {"text", "hi"}}, {{"type", "data"}, {"data", kText}}}}}}}});
  ASSERT_EQ(chat.messages.size(), 1u);
  EXPECT_EQ(std::get<operation::LlmDataPart>(chat.messages[0].parts[1]).data.uti,
            "public.utf8-plain-text");
  EXPECT_TRUE(operation::check_chat_messages(chat.messages));

  const auto opts = decoded<operation::LlmChatOpts>(
      "system.llm.chat",
      {{"temperature", 3.0},
       {"output", {{"type", "json"}, {"name", "n"}, {"schema", Json::object()}}}},
      true);
  EXPECT_EQ(operation::check_chat_opts(opts).error().message,
            "temperature must be finite and between 0 and 2");

  const auto read_at = decoded<operation::FsReadAtReq>(
      "system.fs.read_at", {{"reader", "short"}, {"offset", 0}, {"len", 1}});
  EXPECT_EQ(read_at.reader, "short");
  EXPECT_EQ(operation::check_fs_read_at_req(read_at).error().message,
            "invalid file reader identifier");

  const auto progress = decoded<operation::CallProgressReq>(
      "system.call.progress", {{"stage", "download"}, {"bytes", 10}, {"total", 5}});
  EXPECT_EQ(operation::check_call_progress_req(progress).error().message,
            "a byte total cannot be less than the received bytes");
}

}  // namespace
}  // namespace velmarin::plugin::contracts
