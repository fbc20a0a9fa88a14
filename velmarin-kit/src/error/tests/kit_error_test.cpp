#include "velmarin-kit/src/error/kit_error.hpp"

#include <gtest/gtest.h>

#include "base/debug_form.hpp"

namespace velmarin::kit {
namespace {

TEST(KitErrorText, AKeychainFailureKeepsItsCase) {
  using base::debug::Style;
  const KitError wrapped = KitError::Keychain{keychain::KeychainError::Query{"n", "m"}};
  EXPECT_EQ(wrapped.to_string(), "Keychain: Query: n, m");
  EXPECT_EQ(base::debug::form(wrapped, Style::Plain), R"(Keychain(Query("n", "m")))");
}

}  // namespace
}  // namespace velmarin::kit
