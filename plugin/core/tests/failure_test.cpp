#include "plugin/core/failure.hpp"

#include <gtest/gtest.h>

namespace velmarin::plugin {
namespace {

TEST(ErrorCodeTest, NamesAndNumbersRoundTrip) {
  EXPECT_EQ(name(ErrorCode::Unknown), "unknown");
  EXPECT_EQ(name(ErrorCode::DeserializationFailed), "deserialization_failed");
  EXPECT_EQ(variant_name(ErrorCode::UnsupportedUtiType), "UnsupportedUtiType");
  for (std::uint64_t i = 0; i < kErrorCodeCount; ++i) {
    auto code = error_code_from_number(i);
    ASSERT_TRUE(code);
    EXPECT_EQ(static_cast<std::uint64_t>(*code), i);
    EXPECT_EQ(error_code_from_name(name(*code)), code);
    EXPECT_EQ(error_code_from_variant_name(variant_name(*code)), code);
  }
  EXPECT_FALSE(error_code_from_number(18));
  EXPECT_FALSE(error_code_from_name("Timeout"));
}

TEST(FailureTest, CompletedSurvivesEveryLaterState) {
  Failure f(ErrorCode::Timeout, "late");
  f = std::move(f).with_execution(ExecutionState::NotStarted);
  EXPECT_EQ(f.execution(), ExecutionState::NotStarted);
  f = std::move(f).with_execution(ExecutionState::Completed);
  EXPECT_EQ(f.execution(), ExecutionState::Completed);
  for (auto s : {ExecutionState::NotStarted, ExecutionState::Accepted, ExecutionState::Unknown}) {
    f = std::move(f).with_execution(s);
    EXPECT_EQ(f.details.at("execution"), "completed");
  }
}

TEST(FailureTest, UnreadableExecutionValuesAreReplaced) {
  for (nlohmann::json odd :
       {nlohmann::json(3), nlohmann::json("Completed"), nlohmann::json::array({"completed"})}) {
    Failure f = Failure(ErrorCode::Unknown, "x").with_detail("execution", odd);
    EXPECT_FALSE(f.execution());
    f = std::move(f).with_execution(ExecutionState::Accepted);
    EXPECT_EQ(f.details.at("execution"), "accepted");
  }
  EXPECT_FALSE(Failure(ErrorCode::Unknown, "x").execution());
}

TEST(FailureTest, WithDetailReplacesTheValue) {
  Failure f = Failure(ErrorCode::Unknown, "x").with_detail("k", 1).with_detail("k", "two");
  ASSERT_EQ(f.details.size(), 1u);
  EXPECT_EQ(f.details.at("k"), "two");
}

TEST(FailureTest, ConstructorsOfFixedShape) {
  Failure in = invalid_input("x");
  EXPECT_EQ(in.code, ErrorCode::InvalidInput);
  EXPECT_FALSE(in.retryable);
  EXPECT_EQ(nlohmann::json(in.details),
            (nlohmann::json{{"execution", "not_started"}, {"kind", "invalid_input"}}));

  Failure img = image_not_recognized();
  EXPECT_EQ(img.message, "the image cannot be recognized");
  EXPECT_FALSE(img.details.contains("execution"));

  Failure out = port_presence_failure(PortStage::Output, "m");
  EXPECT_EQ(out.code, ErrorCode::InvalidOutput);
  EXPECT_EQ(out.details.at("automatic_retry"), false);
  EXPECT_EQ(out.details.at("execution"), "completed");
  EXPECT_EQ(out.details.at("phase"), "output_delivery");
  Failure input = port_presence_failure(PortStage::Input, "m");
  EXPECT_FALSE(input.details.contains("automatic_retry"));
  EXPECT_EQ(input.details.at("phase"), "input_validation");
  EXPECT_EQ(input.details.at("execution"), "not_started");

  Failure exited = call_exited();
  EXPECT_EQ(exited.to_string(), "execution_failed: the call has exited");
  EXPECT_EQ(exited.details.at("kind"), "closed");
}

TEST(FailureTest, TextAndDebugForms) {
  Failure f(ErrorCode::PermissionDenied, "denied");
  EXPECT_EQ(f.to_string(), "permission_denied: denied");
  EXPECT_EQ(fmt::format("{}", f), "permission_denied: denied");
  EXPECT_EQ(std::move(f).with_detail("kind", "x").debug_form(),
            "PluginError { code: PermissionDenied, message: \"denied\", details: {\"kind\": "
            "\"x\"}, retryable: false }");
}

ProviderFailure pf(ProviderFailure::Kind kind) {
  ProviderFailure f;
  f.kind = kind;
  return f;
}

TEST(ProviderFailureTest, ConversionTable) {
  using K = ProviderFailure::Kind;
  struct Row {
    ProviderFailure in;
    ErrorCode code;
    bool retryable;
    const char* message;
  };
  const Row rows[] = {
      {pf(K::NeedsSetup), ErrorCode::ConfigurationError, false, "the service is not set up"},
      {pf(K::AuthFailed), ErrorCode::ConfigurationError, false,
       "the provider refused the Host's credentials"},
      {ProviderFailure::rate_limited(std::nullopt), ErrorCode::ResourceLimitExceeded, true,
       "the provider is limiting requests"},
      {ProviderFailure::remote_disabled(ProviderFailure::DisabledReason::LocalOnly),
       ErrorCode::PermissionDenied, false, "only local providers may serve this call"},
      {pf(K::QuotaExceeded), ErrorCode::ResourceLimitExceeded, false,
       "today's remote use has reached its cap"},
      {pf(K::ProviderUnavailable), ErrorCode::NetworkError, true, "the provider is unavailable"},
      {pf(K::DeadlineExceeded), ErrorCode::Timeout, false, "the provider did not answer in time"},
  };
  for (const auto& row : rows) {
    Failure f = row.in.into_failure();
    EXPECT_EQ(f.code, row.code) << row.message;
    EXPECT_EQ(f.retryable, row.retryable) << row.message;
    EXPECT_EQ(f.message, row.message);
    EXPECT_EQ(f.details.at("kind"), std::string(name(row.in.kind)));
    EXPECT_FALSE(f.details.contains("execution"));
  }
  EXPECT_EQ(ProviderFailure::rate_limited(std::nullopt).into_failure().details.size(), 1u);
  Failure delayed = ProviderFailure::rate_limited(1500).into_failure();
  EXPECT_EQ(delayed.details.at("retry_after_ms"), 1500);
  Failure offline =
      ProviderFailure::remote_disabled(ProviderFailure::DisabledReason::NoNetwork).into_failure();
  EXPECT_EQ(offline.details.at("reason"), "no_network");
  EXPECT_EQ(offline.details.at("kind"), "remote_disabled");
  EXPECT_EQ(pf(K::QuotaExceeded).into_recognition_failure().message,
            "the recognition quota is exhausted");
}

}  // namespace
}  // namespace velmarin::plugin
