#include "velmarin-kit/src/templates/template_error.hpp"

#include <type_traits>

#include <fmt/format.h>

namespace velmarin::kit::templates {
namespace {

using E = TemplateError;

std::string text_of(const E::EmptyTemplate&) { return "Template content cannot be empty"; }
std::string text_of(const E::ContentTooLong& e) {
  return fmt::format("Template content too long: {} chars (max {})", e.length, e.max);
}
std::string text_of(const E::DuplicateVariable& e) {
  return "Duplicate variable name: " + e.message;
}
std::string text_of(const E::InvalidVariableName& e) {
  return "Invalid variable name: " + e.message;
}
std::string text_of(const E::InvalidVariableSource& e) {
  return "Invalid variable source: " + e.message;
}
std::string text_of(const E::InvalidValidationRule& e) {
  return "Invalid validation rule: " + e.message;
}
std::string text_of(const E::MissingRequiredVariable& e) {
  return "Missing required variable: " + e.message;
}
std::string text_of(const E::ValidationFailed& e) {
  return fmt::format("Variable {} validation failed: {}", e.variable, e.message);
}
std::string text_of(const E::RenderError& e) { return "Render failed: " + e.message; }
std::string text_of(const E::ResolveError& e) {
  return fmt::format("Failed to resolve variable {}: {}", e.variable, e.message);
}
std::string text_of(const E::BuiltinFunctionError& e) {
  return fmt::format("Builtin function {} failed: {}", e.function, e.message);
}
std::string text_of(const E::PluginError& e) {
  return fmt::format("Plugin {} failed: {}", e.plugin_id, e.message);
}
std::string text_of(const E::ClipDataExtractError& e) {
  return fmt::format("Failed to extract clipboard field {}: {}", e.field, e.message);
}
std::string text_of(const E::Other& e) { return "Template error: " + e.message; }

// Cases with two named values print as records, the others as tuples of what they hold.
template <class V>
std::string form_of(const V& v, base::debug::Style style) {
  using base::debug::Record;
  using base::debug::Tuple;
  const std::string_view name = V::case_name;
  if constexpr (std::is_same_v<V, E::ContentTooLong>) {
    return Record(style, name).field("length", v.length).field("max", v.max).finish();
  } else if constexpr (requires { v.variable; }) {
    return Record(style, name).field("variable", v.variable).field("message", v.message).finish();
  } else if constexpr (requires { v.function; }) {
    return Record(style, name).field("function", v.function).field("message", v.message).finish();
  } else if constexpr (requires { v.plugin_id; }) {
    return Record(style, name)
        .field("plugin_id", v.plugin_id)
        .field("message", v.message)
        .finish();
  } else if constexpr (requires { v.field; }) {
    return Record(style, name).field("field", v.field).field("message", v.message).finish();
  } else if constexpr (requires { v.message; }) {
    return Tuple(style, name).item(v.message).finish();
  } else {
    return std::string(name);
  }
}

}  // namespace

std::string TemplateError::to_string() const {
  return std::visit([](const auto& v) { return text_of(v); }, value());
}

std::string debug_form(const TemplateError& error, base::debug::Style style) {
  return std::visit([style](const auto& v) { return form_of(v, style); }, error.value());
}

}  // namespace velmarin::kit::templates
