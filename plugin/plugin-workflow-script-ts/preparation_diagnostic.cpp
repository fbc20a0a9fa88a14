#include "plugin/plugin-workflow-script-ts/preparation_diagnostic.hpp"

#include <array>

namespace velmarin::workflow_script {

using base::debug::Record;
using base::debug::Style;

std::string_view name(PreparationDiagnosticCode code) {
  static constexpr std::array<std::string_view, 13> kNames = {
      "ParseError",
      "SemanticError",
      "ForbiddenSyntax",
      "ForbiddenGlobal",
      "InvalidImport",
      "InvalidHostOperation",
      "UnknownAction",
      "Contract",
      "Declaration",
      "NotInstalled",
      "TransformError",
      "EmitError",
      "ResourceLimitExceeded",
  };
  return base::debug::enum_name(code, kNames);
}

std::string debug_form(const SourceLocation& location, Style style) {
  return Record(style, "SourceLocation")
      .field("line", location.line)
      .field("column", location.column)
      .finish();
}

std::string debug_form(const SourceRange& range, Style style) {
  return Record(style, "SourceRange").field("start", range.start).field("end", range.end).finish();
}

std::string debug_form(const PreparationDiagnostic& diagnostic, Style style) {
  return Record(style, "PreparationDiagnostic")
      .field("code", diagnostic.code)
      .field("message", diagnostic.message)
      .field("range", diagnostic.range)
      .finish();
}

std::string does_not_compile_message(const std::vector<PreparationDiagnostic>& diagnostics) {
  return "the workflow does not compile: " + base::debug::form(diagnostics, Style::Plain);
}

}  // namespace velmarin::workflow_script
