// Clipboard budgets, failure conversions, the event port, capability descriptions, the compute
// and file records with their schemas, HTTP bodies as JSON, and positioned blob reads.

#include <gtest/gtest.h>

#include "plugin/contracts/blob_ref.hpp"
#include "plugin/contracts/clipboard_budget.hpp"
#include "plugin/contracts/compute_records.hpp"
#include "plugin/contracts/event_port.hpp"
#include "plugin/contracts/failure_conversions.hpp"
#include "plugin/contracts/http_response.hpp"
#include "plugin/contracts/testing/memory_blob.hpp"

namespace velmarin::plugin::contracts {
namespace {

using Json = nlohmann::json;
using operation::ClipboardEntry;
using operation::ClipboardFilePath;

std::string budget_verdict(const std::expected<void, Failure>& r) {
  if (r) return "ok";
  EXPECT_TRUE(r.error().details.empty());
  return std::string(name(r.error().code)) + ": " + r.error().message;
}

ClipboardEntry entry_of(std::size_t n) { return {"public.data", InlineBytes(n)}; }
ClipboardEntry path_entry() { return {"public.file-url", ClipboardFilePath{"/a"}}; }

TEST(ClipboardBudgetTest, ReadOptions) {
  const ReadOptions widest;
  EXPECT_EQ(budget_verdict(widest.validate({})), "ok");
  for (const ReadOptions bad : {ReadOptions{129, 1, 1}, ReadOptions{0, 1, 1},
                                ReadOptions{1, 67108865, 67108865}, ReadOptions{1, 2, 1}}) {
    EXPECT_EQ(budget_verdict(bad.validate({})), "invalid_input: invalid clipboard read options");
  }
  const std::vector<ClipboardItem> two_full = {ClipboardItem(64, path_entry()),
                                               ClipboardItem(64, path_entry())};
  EXPECT_EQ(budget_verdict(widest.validate(two_full)), "ok");
  auto more = two_full;
  more[0].push_back(path_entry());
  EXPECT_EQ(budget_verdict(widest.validate(more)),
            "resource_limit_exceeded: clipboard entry budget exhausted");
  const ReadOptions small{8, 10, 20};
  EXPECT_EQ(budget_verdict(small.validate({{entry_of(10), entry_of(10)}})), "ok");
  EXPECT_EQ(budget_verdict(small.validate({{entry_of(10), entry_of(10)}, {entry_of(1)}})),
            "resource_limit_exceeded: clipboard total byte budget exhausted");
  EXPECT_EQ(budget_verdict(small.validate({{entry_of(11)}})),
            "resource_limit_exceeded: clipboard entry byte budget exhausted");
  EXPECT_EQ(budget_verdict(small.validate_entry(entry_of(11))),
            "resource_limit_exceeded: clipboard entry byte budget exhausted");
  EXPECT_EQ(budget_verdict(small.validate_entry(path_entry())), "ok");
}

TEST(ClipboardBudgetTest, FileReadOptions) {
  const FileReadOptions widest;
  EXPECT_EQ(
      budget_verdict(widest.validate(std::vector<std::string>(257, std::string(200000, 'a')))),
      "resource_limit_exceeded: clipboard file path count budget exhausted");
  EXPECT_EQ(budget_verdict(widest.validate({std::string(131073, 'a')})),
            "resource_limit_exceeded: clipboard file path byte budget exhausted");
  EXPECT_EQ(budget_verdict(FileReadOptions{2, 10, 15}.validate({"0123456789", "012345"})),
            "resource_limit_exceeded: clipboard total file path byte budget exhausted");
  EXPECT_EQ(budget_verdict(FileReadOptions{0, 10, 15}.validate({})),
            "invalid_input: invalid clipboard file read options");
  EXPECT_EQ(budget_verdict(FileReadOptions{1, 16, 15}.validate({})),
            "invalid_input: invalid clipboard file read options");
}

TEST(FailureConversionsTest, ModelsAndIo) {
  const Failure limited = into_failure(llm_error::Remote{ProviderFailure::rate_limited(1500)});
  EXPECT_EQ(limited.code, ErrorCode::ResourceLimitExceeded);
  EXPECT_TRUE(limited.retryable);
  EXPECT_EQ(limited.message, "the AI provider is limiting requests");
  EXPECT_EQ(limited.details.at("retry_after_ms"), 1500);
  const Failure late =
      into_failure(llm_error::Remote{{ProviderFailure::Kind::DeadlineExceeded, std::nullopt, {}}});
  EXPECT_EQ(late.code, ErrorCode::Timeout);
  EXPECT_EQ(late.message, "the model did not answer in time");
  EXPECT_FALSE(late.retryable);
  const Failure disabled =
      ProviderFailure::remote_disabled(ProviderFailure::DisabledReason::NoNetwork).into_failure();
  EXPECT_EQ(disabled.details.at("reason"), "no_network");
  const Failure missing = into_failure(llm_error::CapabilityMissing{"vision"});
  EXPECT_EQ(missing.code, ErrorCode::ConfigurationError);
  EXPECT_EQ(missing.details.at("capability"), "vision");
  EXPECT_EQ(missing.details.at("kind"), "capability_missing");
  EXPECT_EQ(into_failure(llm_error::OutputInvalid{}).code, ErrorCode::InvalidOutput);
  EXPECT_EQ(into_failure(llm_error::EndpointNotFound{"m"}).details.at("model"), "m");

  const Failure denied = Failure(ErrorCode::PermissionDenied, "no").with_detail("kind", "x");
  EXPECT_EQ(from_io_error({OperationIoError::Kind::Other, "ignored", denied}), denied);
  EXPECT_EQ(from_io_error({OperationIoError::Kind::Other, "disk full", std::nullopt}),
            Failure(ErrorCode::ExecutionFailed, "disk full"));
  EXPECT_EQ(call_tree_full_text(10, 3), "the call tree cannot hold 10 bytes more (3 unheld)");
}

TEST(EventPortTest, DeliveredEventPort) {
  const PortIr port = event::deliver();
  EXPECT_EQ(port.uti, "public.json");
  EXPECT_TRUE(event::is_delivered_port(port));
  PortIr swapped = port;
  auto& fields = std::get<node::Struct>(swapped.type.value()).fields;
  auto& source = std::get<node::Enum>(fields[1].type.value());
  std::swap(source.variants[0], source.variants[1]);
  EXPECT_TRUE(event::is_delivered_port(swapped));
  fields[0].name = "subject";
  EXPECT_FALSE(event::is_delivered_port(swapped));
}

TEST(EventPortTest, CapabilitiesInNameOrder) {
  const auto all = capability::describe_all();
  ASSERT_EQ(all.size(), 23u);
  EXPECT_EQ(all.front().name, "blob");
  EXPECT_EQ(all.back().name, "time");
  for (std::size_t i = 1; i < all.size(); ++i) EXPECT_LT(all[i - 1].name, all[i].name);
}

TEST(ComputeRecordsTest, JsonForms) {
  auto read = record::read_text<core::fs::FsReadReq>(R"({"file_id":"f"})");
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->offset, 0u);
  EXPECT_FALSE(read->len.has_value());
  EXPECT_EQ(record::write_text(*read).value(), R"({"file_id":"f","offset":0,"len":null})");
  EXPECT_FALSE(record::read_text<core::fs::FsWriteReq>(
                   R"({"file_id":"f","data":{"uti":"public.data","content":{"bytes":[1]}}})")
                   ->append);
  auto meta =
      record::read_text<core::fs::FsMetadataResp>(R"({"is_file":true,"is_dir":false,"len":3})");
  ASSERT_TRUE(meta.has_value());
  EXPECT_EQ(record::write_text(*meta).value(),
            R"({"is_file":true,"is_dir":false,"len":3,"modified_unix":null,"created_unix":null})");
  EXPECT_EQ(
      record::read_text<compute::crypto::CryptoHmacReq>(R"({"algo":"sha384","key":1,"data":1})")
          .error()
          .to_string(),
      "unknown variant `sha384`, expected `sha256` or `sha512` at line 1 column 16");
  EXPECT_EQ(record::write_text(compute::crypto::CryptoHmacResp{{1, 2}}).value(),
            R"({"mac":[1,2]})");
}

TEST(ComputeRecordsTest, Schemas) {
  const Json read = record_schema_document("FsReadReq");
  EXPECT_EQ(read["$ref"], "#/$defs/FsReadReq");
  EXPECT_EQ(read["title"], "Json");
  EXPECT_EQ(read["description"], "JSON payload wrapper.");
  EXPECT_EQ(read["$schema"], "https://json-schema.org/draft/2020-12/schema");
  const Json& schema = read["$defs"]["FsReadReq"];
  EXPECT_EQ(schema["required"].dump(), R"(["file_id"])");
  EXPECT_EQ(schema["properties"]["offset"].dump(),
            R"({"default":0,"format":"uint64","minimum":0,"type":"integer"})");
  EXPECT_EQ(schema["properties"]["len"].dump(),
            R"({"default":null,"format":"uint64","minimum":0,"type":["integer","null"]})");
  EXPECT_FALSE(schema.contains("additionalProperties"));

  const Json meta = record_schema_document("FsMetadataResp")["$defs"]["FsMetadataResp"];
  EXPECT_EQ(meta["required"].dump(), R"(["is_file","is_dir","len"])");
  EXPECT_EQ(meta["properties"]["modified_unix"].dump(),
            R"({"format":"int64","type":["integer","null"]})");

  const Json verify = record_schema_document("CryptoVerifyReq");
  const Json& defs = verify["$defs"];
  EXPECT_EQ(defs["CryptoVerifyReq"]["required"].dump(), R"(["algo","key","data","signature"])");
  for (const char* member : {"key", "data", "signature"}) {
    EXPECT_EQ(defs["CryptoVerifyReq"]["properties"][member].dump(),
              R"({"$ref":"#/$defs/TypedData"})");
  }
  EXPECT_EQ(defs["SignatureAlgorithm"].dump(), R"({"enum":["ed25519"],"type":"string"})");
  EXPECT_TRUE(defs.contains("TypedData"));
  EXPECT_TRUE(defs.contains("DataContent"));
  EXPECT_EQ(record_schema_document("CryptoHmacReq")["$defs"]["HmacAlgorithm"].dump(),
            R"({"enum":["sha256","sha512"],"type":"string"})");
}

TEST(ComputeRecordsTest, NameClashesGetANumber) {
  SchemaDefinitions defs;
  const auto build = [](SchemaDefinitions&) { return Json{{"type", "string"}}; };
  EXPECT_EQ(defs.reference("a::Same", "Same", build).dump(), R"({"$ref":"#/$defs/Same"})");
  EXPECT_EQ(defs.reference("b::Same", "Same", build).dump(), R"({"$ref":"#/$defs/Same2"})");
  EXPECT_EQ(defs.reference("a::Same", "Same", build).dump(), R"({"$ref":"#/$defs/Same"})");
  EXPECT_EQ(defs.reference("c::Same", "Same", build).dump(), R"({"$ref":"#/$defs/Same3"})");
}

std::string body_json(std::string_view body) {
  HttpResponse response{InlineBytes(body.begin(), body.end())};
  auto json = response.json();
  if (!json) return std::string(name(json.error().code)) + ": " + json.error().message;
  return json->dump();
}

TEST(HttpResponseTest, BodyAsJson) {
  EXPECT_EQ(body_json(""), "null");
  EXPECT_EQ(body_json("{\"a\":1}\n"), R"({"a":1})");
  EXPECT_EQ(body_json(" \t\r\n[1] "), "[1]");
  EXPECT_EQ(body_json("  ").rfind("deserialization_failed: decode http json response body: ", 0),
            0u);
  EXPECT_EQ(body_json("{} {}").rfind("deserialization_failed: decode http json response body: ", 0),
            0u);
  EXPECT_EQ(body_json(std::string(127, '[') + std::string(127, ']')).substr(0, 4), "[[[[");
  const std::string too_deep = body_json(std::string(128, '[') + std::string(128, ']'));
  EXPECT_EQ(too_deep.rfind("deserialization_failed: ", 0), 0u);
  EXPECT_NE(too_deep.find(" at line 1 column "), std::string::npos);
  HttpResponse blob{BlobHandle{"b", 0, {}, {}}};
  EXPECT_EQ(blob.json().error(),
            Failure(ErrorCode::InvalidInput,
                    "http response body is blob-backed; read via blob API first"));
}

TEST(BlobRefTest, PositionMovesByWhatWasRead) {
  auto backing =
      std::make_shared<testing::MemoryBlobBacking>(std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6});
  BlobRef reader(backing);
  std::uint8_t buffer[4];
  EXPECT_EQ(reader.read_range(buffer).value(), 4u);
  EXPECT_EQ(reader.read_range(buffer).value(), 2u);
  EXPECT_EQ(reader.position(), 6u);
  EXPECT_EQ(buffer[0], 5);
  EXPECT_EQ(reader.read_range(buffer).value(), 0u);
  EXPECT_EQ(reader.position(), 6u);

  BlobRef second(backing, 2);
  const Failure gone(ErrorCode::ExecutionFailed, "the blob is gone");
  backing->fail_with(gone);
  auto failed = second.read_range(buffer);
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error().kind, OperationIoError::Kind::Other);
  EXPECT_EQ(from_io_error(failed.error()), gone);
  EXPECT_EQ(second.position(), 2u);
}

}  // namespace
}  // namespace velmarin::plugin::contracts
