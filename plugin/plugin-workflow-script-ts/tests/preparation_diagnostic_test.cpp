#include "plugin/plugin-workflow-script-ts/preparation_diagnostic.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace velmarin::workflow_script {
namespace {

using base::debug::Style;

TEST(PreparationDiagnostic, CodesPrintTheirNamesAtTheirStoredBytes) {
  const std::string_view names[] = {
      "ParseError",           "SemanticError",        "ForbiddenSyntax", "ForbiddenGlobal",
      "InvalidImport",        "InvalidHostOperation", "UnknownAction",   "Contract",
      "Declaration",          "NotInstalled",         "TransformError",  "EmitError",
      "ResourceLimitExceeded"};
  for (std::uint8_t i = 0; i < 13; ++i) {
    const auto code = static_cast<PreparationDiagnosticCode>(i);
    EXPECT_EQ(name(code), names[i]);
    EXPECT_EQ(fmt::format("{}", code), names[i]);
  }
}

TEST(PreparationDiagnostic, PrintsCodeMessageAndRangeInOrder) {
  const PreparationDiagnostic limit{PreparationDiagnosticCode::ResourceLimitExceeded,
                                    "workflow exceeds the 256-import durable preparation limit",
                                    std::nullopt};
  EXPECT_EQ(base::debug::form(limit, Style::Plain),
            "PreparationDiagnostic { code: ResourceLimitExceeded, message: \"workflow exceeds "
            "the 256-import durable preparation limit\", range: None }");

  const PreparationDiagnostic placed{PreparationDiagnosticCode::InvalidImport, "bad",
                                     SourceRange{{1, 2}, {1, 5}}};
  EXPECT_EQ(base::debug::form(placed, Style::Plain),
            "PreparationDiagnostic { code: InvalidImport, message: \"bad\", range: "
            "Some(SourceRange { start: SourceLocation { line: 1, column: 2 }, end: "
            "SourceLocation { line: 1, column: 5 } }) }");
}

TEST(PreparationDiagnostic, AListPrintsInBracketsJoinedByCommas) {
  const std::vector<PreparationDiagnostic> list = {
      {PreparationDiagnosticCode::ParseError, "a", std::nullopt},
      {PreparationDiagnosticCode::EmitError, "b", std::nullopt}};
  EXPECT_EQ(base::debug::form(list, Style::Plain),
            "[PreparationDiagnostic { code: ParseError, message: \"a\", range: None }, "
            "PreparationDiagnostic { code: EmitError, message: \"b\", range: None }]");
  EXPECT_EQ(base::debug::form(std::vector<PreparationDiagnostic>{}, Style::Plain), "[]");
}

TEST(PreparationDiagnostic, AWorkflowThatDoesNotCompileNamesEveryDiagnostic) {
  struct Case {
    std::vector<PreparationDiagnostic> diagnostics;
    std::string message;
  };
  const Case cases[] = {
      {{{PreparationDiagnosticCode::ForbiddenGlobal, "eval", std::nullopt}},
       "the workflow does not compile: [PreparationDiagnostic { code: ForbiddenGlobal, message: "
       "\"eval\", range: None }]"},
      {{{PreparationDiagnosticCode::ParseError, "a\nb", SourceRange{{2, 1}, {2, 3}}},
        {PreparationDiagnosticCode::ResourceLimitExceeded, "too big", std::nullopt}},
       "the workflow does not compile: [PreparationDiagnostic { code: ParseError, message: "
       "\"a\\nb\", range: Some(SourceRange { start: SourceLocation { line: 2, column: 1 }, "
       "end: SourceLocation { line: 2, column: 3 } }) }, PreparationDiagnostic { code: "
       "ResourceLimitExceeded, message: \"too big\", range: None }]"},
      {{}, "the workflow does not compile: []"},
  };
  for (const auto& c : cases) EXPECT_EQ(does_not_compile_message(c.diagnostics), c.message);
}

}  // namespace
}  // namespace velmarin::workflow_script
