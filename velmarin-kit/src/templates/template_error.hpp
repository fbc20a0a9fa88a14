#pragma once

// The error of templates: their content, variables, rendering and the sources a variable is
// resolved from. Most texts are sentences of their own ("Template content cannot be empty",
// "Variable x validation failed: too long"). The case carrying the pack format's error joins,
// first, with the pack format.

#include <cstdint>
#include <string>
#include <variant>

#include "base/debug_form.hpp"
#include "base/display_formatter.hpp"
#include "base/error_holder.hpp"

namespace velmarin::kit::templates {

struct TemplateErrorCases {
  struct EmptyTemplate {
    VELMARIN_CASE(EmptyTemplate);
  };
  // Lengths count characters.
  struct ContentTooLong {
    VELMARIN_CASE(ContentTooLong);
    std::uint64_t length = 0;
    std::uint64_t max = 0;
  };
  struct DuplicateVariable {
    VELMARIN_CASE(DuplicateVariable);
    std::string message;  // the variable's name
  };
  struct InvalidVariableName {
    VELMARIN_CASE(InvalidVariableName);
    std::string message;
  };
  struct InvalidVariableSource {
    VELMARIN_CASE(InvalidVariableSource);
    std::string message;
  };
  struct InvalidValidationRule {
    VELMARIN_CASE(InvalidValidationRule);
    std::string message;
  };
  struct MissingRequiredVariable {
    VELMARIN_CASE(MissingRequiredVariable);
    std::string message;  // the variable's name
  };
  struct ValidationFailed {
    VELMARIN_CASE(ValidationFailed);
    std::string variable;
    std::string message;
  };
  struct RenderError {
    VELMARIN_CASE(RenderError);
    std::string message;
  };
  struct ResolveError {
    VELMARIN_CASE(ResolveError);
    std::string variable;
    std::string message;
  };
  struct BuiltinFunctionError {
    VELMARIN_CASE(BuiltinFunctionError);
    std::string function;
    std::string message;
  };
  struct PluginError {
    VELMARIN_CASE(PluginError);
    std::string plugin_id;
    std::string message;
  };
  struct ClipDataExtractError {
    VELMARIN_CASE(ClipDataExtractError);
    std::string field;
    std::string message;
  };
  struct Other {
    VELMARIN_CASE(Other);
    std::string message;
  };
  using Variant =
      std::variant<EmptyTemplate, ContentTooLong, DuplicateVariable, InvalidVariableName,
                   InvalidVariableSource, InvalidValidationRule, MissingRequiredVariable,
                   ValidationFailed, RenderError, ResolveError, BuiltinFunctionError, PluginError,
                   ClipDataExtractError, Other>;
};

class TemplateError : public base::ErrorHolder<TemplateErrorCases> {
 public:
  using ErrorHolder::ErrorHolder;

  std::string to_string() const;
  friend std::string debug_form(const TemplateError& error, base::debug::Style style);
};

}  // namespace velmarin::kit::templates

template <>
struct fmt::formatter<velmarin::kit::templates::TemplateError>
    : velmarin::base::DisplayFormatter<velmarin::kit::templates::TemplateError> {};
