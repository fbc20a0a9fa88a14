#include "velmarin-kit/src/mcp_tokens/mcp_tokens.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/log.hpp"
#include "standin/testing.hpp"

namespace velmarin::kit::mcp_tokens {
namespace {

using standin::testing::Call;

class McpTokensTest : public ::testing::Test {
 protected:
  void SetUp() override { standin::testing::reset(); }
  void TearDown() override { standin::testing::reset(); }

  static std::string error_text(const auto& result) {
    return result ? std::string("(success)") : result.error().to_string();
  }

  keychain::KeychainStore keychain;
};

TEST_F(McpTokensTest, SaveLoadReplaceDelete) {
  EXPECT_EQ(load_mcp_token(keychain, "gw").value(), std::nullopt);
  ASSERT_TRUE(save_mcp_token(keychain, "gw", "t-1"));
  EXPECT_EQ(load_mcp_token(keychain, "gw").value(), "t-1");
  ASSERT_TRUE(save_mcp_token(keychain, "gw", "t-2"));
  EXPECT_EQ(load_mcp_token(keychain, "gw").value(), "t-2");
  EXPECT_EQ(load_mcp_token(keychain, "other").value(), std::nullopt);

  const auto stored = standin::testing::entries();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].target_name, u"app.velmarin.v1:mcp.token.gw");

  ASSERT_TRUE(delete_mcp_token(keychain, "gw"));
  EXPECT_EQ(load_mcp_token(keychain, "gw").value(), std::nullopt);
  EXPECT_TRUE(delete_mcp_token(keychain, "gw")) << "removing a missing token succeeds";
}

TEST_F(McpTokensTest, StoreFailuresBecomeKeychainErrors) {
  standin::testing::fail_next(Call::write, platform::kErrorAccessDenied);
  EXPECT_EQ(error_text(save_mcp_token(keychain, "gw", "t")),
            "Keychain: Create: mcp.token.gw, Keyring: the credential store failed: Access is "
            "denied.");

  ASSERT_TRUE(save_mcp_token(keychain, "gw", "t"));
  standin::testing::fail_next(Call::remove, platform::kErrorAccessDenied);
  EXPECT_EQ(error_text(delete_mcp_token(keychain, "gw")),
            "Keychain: Delete: mcp.token.gw, Keyring: the credential store failed: Access is "
            "denied.");
  EXPECT_EQ(load_mcp_token(keychain, "gw").value(), "t") << "a failed delete keeps the token";

  standin::testing::set_unavailable(true);
  EXPECT_EQ(error_text(load_mcp_token(keychain, "gw")),
            "Keychain: Query: mcp.token.gw, Keyring: no credential store for this user: A "
            "specified logon session does not exist. It may already have been terminated.");
}

TEST_F(McpTokensTest, ValueThatIsNotTextReadsAsNoToken) {
  platform::Credential planted;
  planted.target_name = u"app.velmarin.v1:mcp.token.gw";
  planted.credential_blob = {0xff, 0xfe, 'x'};
  ASSERT_TRUE(platform::cred_write(planted));

  base::log::Capture capture;
  EXPECT_EQ(load_mcp_token(keychain, "gw").value(), std::nullopt);

  const auto records = capture.records("velmarin_kit::keychain");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].level, base::log::Level::Warn);
  EXPECT_EQ(records[0].message, "a new token is generated");
  const std::vector<base::log::Field> expected = {
      {"event", "record.discarded"}, {"record", "mcp_token"}, {"reason", "corrupt"}};
  ASSERT_EQ(records[0].fields.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(records[0].fields[i].key, expected[i].key);
    EXPECT_EQ(records[0].fields[i].value, expected[i].value);
  }
  EXPECT_EQ(standin::testing::entries().size(), 1u) << "the unusable record stays in place";
}

TEST_F(McpTokensTest, IdThatIsNotTextIsAnErrorNotAMissingToken) {
  EXPECT_EQ(error_text(load_mcp_token(keychain, "\xff")),
            "Keychain: Query: mcp.token.\xff, Keyring: the entry name is not UTF-8 text");
}

}  // namespace
}  // namespace velmarin::kit::mcp_tokens
