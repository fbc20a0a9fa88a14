#pragma once

// A problem found while a workflow script is prepared: its code, its message and, where it
// has a place in the script, the range of text it concerns.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/debug_form.hpp"
#include "base/display_formatter.hpp"

namespace velmarin::workflow_script {

// The number of each code is its stored byte; its name is its printed form.
enum class PreparationDiagnosticCode : std::uint8_t {
  ParseError,
  SemanticError,
  ForbiddenSyntax,
  ForbiddenGlobal,
  InvalidImport,
  InvalidHostOperation,
  UnknownAction,
  Contract,
  Declaration,
  NotInstalled,
  TransformError,
  EmitError,
  ResourceLimitExceeded,
};

std::string_view name(PreparationDiagnosticCode code);

// Lines and columns count from 1.
struct SourceLocation {
  std::uint32_t line = 1;
  std::uint32_t column = 1;
};

// `end` is the location just after the last byte concerned.
struct SourceRange {
  SourceLocation start;
  SourceLocation end;
};

struct PreparationDiagnostic {
  PreparationDiagnosticCode code = PreparationDiagnosticCode::ParseError;
  std::string message;
  std::optional<SourceRange> range;
};

std::string debug_form(const SourceLocation& location, base::debug::Style style);
std::string debug_form(const SourceRange& range, base::debug::Style style);
// "PreparationDiagnostic { code: ParseError, message: \"...\", range: None }"
std::string debug_form(const PreparationDiagnostic& diagnostic, base::debug::Style style);

// The plugin host's message for a workflow that does not compile: "the workflow does not
// compile: " and the printed list of its diagnostics, "[d1, d2]".
std::string does_not_compile_message(const std::vector<PreparationDiagnostic>& diagnostics);

}  // namespace velmarin::workflow_script

template <>
struct fmt::formatter<velmarin::workflow_script::PreparationDiagnosticCode>
    : velmarin::base::NameFormatter<velmarin::workflow_script::PreparationDiagnosticCode> {};
