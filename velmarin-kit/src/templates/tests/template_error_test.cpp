#include "velmarin-kit/src/templates/template_error.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/debug_form.hpp"

namespace velmarin::kit::templates {
namespace {

TEST(TemplateErrorText, EachCase) {
  using E = TemplateError;
  const std::vector<std::pair<TemplateError, std::string>> cases = {
      {E::EmptyTemplate{}, "Template content cannot be empty"},
      {E::ContentTooLong{12000, 10000}, "Template content too long: 12000 chars (max 10000)"},
      {E::DuplicateVariable{"name"}, "Duplicate variable name: name"},
      {E::InvalidVariableName{"1x"}, "Invalid variable name: 1x"},
      {E::InvalidVariableSource{"s"}, "Invalid variable source: s"},
      {E::InvalidValidationRule{"r"}, "Invalid validation rule: r"},
      {E::MissingRequiredVariable{"who"}, "Missing required variable: who"},
      {E::ValidationFailed{"who", ""}, "Variable who validation failed: "},
      {E::RenderError{"bad"}, "Render failed: bad"},
      {E::ResolveError{"v", "m"}, "Failed to resolve variable v: m"},
      {E::BuiltinFunctionError{"date", "m"}, "Builtin function date failed: m"},
      {E::PluginError{"p1", "m"}, "Plugin p1 failed: m"},
      {E::ClipDataExtractError{"title", "m"}, "Failed to extract clipboard field title: m"},
      {E::Other{"x"}, "Template error: x"},
  };
  for (const auto& [error, text] : cases) EXPECT_EQ(error.to_string(), text);
}

TEST(TemplateErrorText, PrintedForms) {
  using base::debug::Style;
  EXPECT_EQ(base::debug::form(TemplateError{TemplateError::ValidationFailed{"v", "m"}},
                              Style::Plain),
            R"(ValidationFailed { variable: "v", message: "m" })");
  EXPECT_EQ(base::debug::form(TemplateError{TemplateError::ContentTooLong{3, 2}}, Style::Plain),
            "ContentTooLong { length: 3, max: 2 }");
  EXPECT_EQ(base::debug::form(TemplateError{TemplateError::Other{"x"}}, Style::Plain),
            R"(Other("x"))");
  EXPECT_EQ(base::debug::form(TemplateError{TemplateError::EmptyTemplate{}}, Style::Plain),
            "EmptyTemplate");
}

}  // namespace
}  // namespace velmarin::kit::templates
