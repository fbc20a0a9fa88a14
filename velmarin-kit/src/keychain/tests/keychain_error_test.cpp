#include "velmarin-kit/src/keychain/keychain_error.hpp"

#include <gtest/gtest.h>

#include <string_view>

#include "base/debug_form.hpp"

namespace velmarin::kit::keychain {
namespace {

TEST(KeychainErrorText, EveryCase) {
  using base::debug::Style;
  struct Case {
    KeychainError error;
    std::string_view display;
    std::string_view diagnostic;
  };
  const Case cases[] = {
      {KeychainError::Instance{"no store"}, "Instance: no store", R"(Instance("no store"))"},
      {KeychainError::Create{"n", "m"}, "Create: n, m", R"(Create("n", "m"))"},
      {KeychainError::Delete{"n", "m"}, "Delete: n, m", R"(Delete("n", "m"))"},
      {KeychainError::Query{"n", "m"}, "Query: n, m", R"(Query("n", "m"))"},
      {KeychainError::Update{"n", "m"}, "Update: n, m", R"(Update("n", "m"))"},
      {KeychainError::Parse{"n", "m"}, "Parse: n, m", R"(Parse("n", "m"))"},
      {KeychainError::NotFound{"n"}, "NotFound: n", R"(NotFound("n"))"},
      {KeychainError::NoPrivateKey{}, "NoPrivateKey", "NoPrivateKey"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.error.to_string(), c.display);
    EXPECT_EQ(base::debug::form(c.error, Style::Plain), c.diagnostic);
  }
}

}  // namespace
}  // namespace velmarin::kit::keychain
