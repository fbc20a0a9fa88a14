#include "velmarin-kit/src/quick_input/variable_error.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

namespace velmarin::kit::quick_input {
namespace {

using base::debug::Style;
using reriruv::SourceError;

struct Case {
  VariableError error;
  std::string text;
  std::string printed;
};

TEST(VariableError, TextsNestTheSourceErrorAndKeepHeldTextsAsTheyAre) {
  const std::vector<Case> cases = {
      {{VariableError::PayloadSource{SourceError{SourceError::FetchFailed{"disk I/O error"}}}},
       "PayloadSource: Fetch failed: disk I/O error",
       "PayloadSource(FetchFailed(\"disk I/O error\"))"},
      {{VariableError::PayloadSource{SourceError{SourceError::Custom{"gone"}}}},
       "PayloadSource: Other: gone",
       "PayloadSource(Custom(\"gone\"))"},
      {{VariableError::InvalidClip{"No captcha found"}},
       "InvalidClip: No captcha found",
       "InvalidClip(\"No captcha found\")"},
      {{VariableError::InvalidClip{"Failed to create clip from text"}},
       "InvalidClip: Failed to create clip from text",
       "InvalidClip(\"Failed to create clip from text\")"},
      {{VariableError::Unknown{"say \"hi\""}},
       "Unknown: say \"hi\"",
       "Unknown(\"say \\\"hi\\\"\")"},
      {{VariableError::Unknown{""}}, "Unknown: ", "Unknown(\"\")"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.error.to_string(), c.text);
    EXPECT_EQ(fmt::format("{}", c.error), c.text);
    EXPECT_EQ(debug_form(c.error, Style::Plain), c.printed);
  }
  EXPECT_EQ(debug_form(cases[0].error, Style::Pretty),
            "PayloadSource(\n    FetchFailed(\n        \"disk I/O error\",\n    ),\n)");
}

TEST(VariableError, OnlyThePayloadSourceCaseHasACause) {
  const VariableError source{
      VariableError::PayloadSource{SourceError{SourceError::KeyNotFound{"clip-9"}}}};
  ASSERT_NE(source.cause(), nullptr);
  EXPECT_EQ(source.cause()->to_string(), "Key not found: clip-9");

  EXPECT_EQ(VariableError{VariableError::InvalidClip{"x"}}.cause(), nullptr);
  EXPECT_EQ(VariableError{VariableError::Unknown{"x"}}.cause(), nullptr);
}

}  // namespace
}  // namespace velmarin::kit::quick_input
