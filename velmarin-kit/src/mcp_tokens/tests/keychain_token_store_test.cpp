#include "velmarin-kit/src/mcp_tokens/keychain_token_store.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "standin/testing.hpp"

namespace velmarin::kit::mcp_tokens {
namespace {

class KeychainTokenStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { standin::testing::reset(); }
  void TearDown() override { standin::testing::reset(); }

  KeychainTokenStore store{std::make_shared<keychain::KeychainStore>()};
};

TEST_F(KeychainTokenStoreTest, ForwardsToTheKeychain) {
  EXPECT_EQ(store.get("gw").value(), std::nullopt);
  ASSERT_TRUE(store.set("gw", "secret"));
  EXPECT_EQ(store.get("gw").value(), "secret");
  ASSERT_TRUE(store.remove("gw"));
  EXPECT_EQ(store.get("gw").value(), std::nullopt);
  EXPECT_TRUE(store.remove("gw"));
}

TEST_F(KeychainTokenStoreTest, FailureCarriesTheCoreLibraryText) {
  standin::testing::fail_next(standin::testing::Call::write, platform::kErrorAccessDenied);
  const auto set = store.set("gw", "secret");
  ASSERT_FALSE(set);
  EXPECT_EQ(set.error().message,
            "Keychain: Create: mcp.token.gw, Keyring: the credential store failed: Access is "
            "denied.");
  EXPECT_EQ(
      base::debug::form(set.error(), base::debug::Style::Plain),
      R"(TokenStoreError("Keychain: Create: mcp.token.gw, Keyring: the credential store failed: Access is denied."))");

  standin::testing::set_unavailable(true);
  const auto got = store.get("gw");
  ASSERT_FALSE(got);
  EXPECT_TRUE(got.error().message.starts_with("Keychain: Query: mcp.token.gw, Keyring: "));
  const auto removed = store.remove("gw");
  ASSERT_FALSE(removed);
  EXPECT_TRUE(removed.error().message.starts_with("Keychain: Delete: mcp.token.gw, Keyring: "));
}

}  // namespace
}  // namespace velmarin::kit::mcp_tokens
