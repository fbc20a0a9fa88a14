#include "velmarin-kit/src/quick_input/alias_error.hpp"

#include <gtest/gtest.h>

namespace velmarin::kit::quick_input {
namespace {

TEST(QuickInputAliasErrorText, EachCase) {
  EXPECT_EQ(QuickInputAliasError(QuickInputAliasError::EmptyAlias{}).to_string(),
            "EmptyAlias: alias cannot be empty");
  EXPECT_EQ(QuickInputAliasError(QuickInputAliasError::EmptyPattern{}).to_string(),
            "EmptyPattern: pattern cannot be empty");
  EXPECT_EQ(QuickInputAliasError(QuickInputAliasError::AliasSuffixExhausted{"mail", 99}).to_string(),
            "AliasSuffixExhausted: no free alias found for base mail within 99 attempts");
  // The base is written as it is, a quote included.
  EXPECT_EQ(
      QuickInputAliasError(QuickInputAliasError::AliasSuffixExhausted{"a\"b", 1}).to_string(),
      "AliasSuffixExhausted: no free alias found for base a\"b within 1 attempts");
  EXPECT_EQ(base::debug::form(QuickInputAliasError(
                                  QuickInputAliasError::AliasSuffixExhausted{"mail", 99}),
                              base::debug::Style::Plain),
            R"(AliasSuffixExhausted { base: "mail", attempts: 99 })");
}

}  // namespace
}  // namespace velmarin::kit::quick_input
