#include "text/reriruv/source_error.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

namespace velmarin::reriruv {
namespace {

using base::debug::Style;

// An error of some function behind a provider.
struct Inner {
  std::string text;
  std::string to_string() const { return text; }
  friend std::string debug_form(const Inner& e, Style) { return "Inner(" + e.text + ")"; }
};

struct Case {
  SourceError error;
  std::string text;
  std::string printed;
};

TEST(SourceError, TextsAndPrintedForms) {
  const std::vector<Case> cases = {
      {{SourceError::ResolverError{base::BoxedError(Inner{"InvalidClip: No captcha found"})}},
       "Resolver error: InvalidClip: No captcha found",
       "ResolverError(Inner(InvalidClip: No captcha found))"},
      {{SourceError::FetchFailed{"database is locked"}},
       "Fetch failed: database is locked",
       "FetchFailed(\"database is locked\")"},
      {{SourceError::KeyNotFound{"k-17"}}, "Key not found: k-17", "KeyNotFound(\"k-17\")"},
      {{SourceError::SourceUnavailable{"closed"}},
       "Source unavailable: closed",
       "SourceUnavailable(\"closed\")"},
      // The last case prints a phrase of its own, not its name.
      {{SourceError::Custom{"x"}}, "Other: x", "Custom(\"x\")"},
      {{SourceError::Custom{""}}, "Other: ", "Custom(\"\")"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.error.to_string(), c.text);
    EXPECT_EQ(fmt::format("{}", c.error), c.text);
    EXPECT_EQ(debug_form(c.error, Style::Plain), c.printed);
  }
}

TEST(SourceError, OnlyTheResolverCaseHasACause) {
  const SourceError resolver{SourceError::ResolverError{base::BoxedError(Inner{"boom"})}};
  ASSERT_NE(resolver.cause(), nullptr);
  EXPECT_EQ(resolver.cause()->to_string(), "boom");
  ASSERT_NE(resolver.cause()->get<Inner>(), nullptr);

  for (const SourceError& other :
       {SourceError{SourceError::FetchFailed{"a"}}, SourceError{SourceError::KeyNotFound{"b"}},
        SourceError{SourceError::SourceUnavailable{"c"}}, SourceError{SourceError::Custom{"d"}}}) {
    EXPECT_EQ(other.cause(), nullptr) << other.to_string();
  }
}

}  // namespace
}  // namespace velmarin::reriruv
