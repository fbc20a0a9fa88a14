#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "velmarin-kit/src/records/automation_run_status.hpp"
#include "velmarin-kit/src/records/mcp_tool_ref_kind.hpp"
#include "velmarin-kit/src/records/snapshot_source.hpp"
#include "velmarin-kit/src/records/validation_rule_tag.hpp"

namespace velmarin::kit {
namespace {

std::span<const std::uint8_t> bytes(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// One table per enumeration: each word that reads, the variant it gives, and the one written.
template <class E>
struct Word {
  std::string_view word;
  E value;
};

template <class E, class ReadStr, class Write>
void expect_words(const std::vector<Word<E>>& accepted, std::vector<std::string_view> written,
                  ReadStr read, Write write) {
  for (const auto& w : accepted) {
    SCOPED_TRACE(w.word);
    auto got = read(w.word);
    ASSERT_TRUE(got.has_value()) << got.error().to_string();
    EXPECT_EQ(*got, w.value);
  }
  for (std::size_t position = 0; position < written.size(); ++position) {
    SCOPED_TRACE(written[position]);
    const auto value = static_cast<E>(position);
    EXPECT_EQ(write(value), written[position]);
    EXPECT_EQ(read(written[position]).value(), value);  // a written word reads back
  }
}

template <class Read>
void expect_refused(Read read, std::vector<std::string> words, const std::string& expected_list) {
  for (const auto& w : words) {
    SCOPED_TRACE(w);
    auto got = read(w);
    ASSERT_FALSE(got.has_value());
    EXPECT_EQ(got.error().to_string(), "unknown variant `" + w + "`, expected " + expected_list);
  }
}

TEST(EnumWords, SnapshotSource) {
  using docs::SnapshotSource;
  expect_words<SnapshotSource>({}, {"user_edit", "upgrade", "merge", "sync", "rollback"},
                               docs::snapshot_source_from_str, docs::snapshot_source_word);
  expect_refused(docs::snapshot_source_from_str, {"UserEdit", "userEdit", "Sync", "", "edit"},
                 "one of `user_edit`, `upgrade`, `merge`, `sync`, `rollback`");
}

TEST(EnumWords, ValidationRuleTag) {
  using templates::ValidationRuleTag;
  expect_words<ValidationRuleTag>({}, {"regex", "min_length", "max_length", "range", "one_of"},
                                  templates::validation_rule_tag_from_str,
                                  templates::validation_rule_tag_word);
  const std::string list = "one of `regex`, `min_length`, `max_length`, `range`, `one_of`";
  expect_refused(templates::validation_rule_tag_from_str,
                 {"minLength", "maxLength", "oneOf", "Regex", "", "min-length"}, list);
  expect_refused(
      [](std::string_view w) { return templates::validation_rule_tag_from_bytes(bytes(w)); },
      {"MinLength"}, list);
  EXPECT_EQ(templates::validation_rule_tag_from_bytes(bytes("one_of")).value(),
            ValidationRuleTag::OneOf);
}

TEST(EnumWords, AutomationRunStatus) {
  using automation::AutomationRunStatus;
  expect_words<AutomationRunStatus>(
      {}, {"queued", "running", "succeeded", "failed", "cancelled", "interrupted", "skipped"},
      automation::run_status_from_str, automation::run_status_word);
  expect_refused(automation::run_status_from_str,
                 {" queued", "queued ", "Queued", "RUNNING", "canceled", "", "queued\n"},
                 "one of `queued`, `running`, `succeeded`, `failed`, `cancelled`, "
                 "`interrupted`, `skipped`");
}

TEST(EnumWords, McpToolRefKindReadFromJsonText) {
  using mcp_gateway::McpToolRefKind;
  struct Case {
    std::string_view text;
    McpToolRefKind kind;
  };
  const Case accepted[] = {
      {"\"function\"", McpToolRefKind::Function},
      {" \t\r\n\"operation\"", McpToolRefKind::Operation},
      {"\"function\", \"program\": \"p\"}", McpToolRefKind::Function},
      {"\"\\u0066unction\"", McpToolRefKind::Function},
  };
  for (const auto& c : accepted) {
    SCOPED_TRACE(c.text);
    auto got = mcp_gateway::tool_ref_kind_from_str(c.text);
    ASSERT_TRUE(got.has_value()) << got.error().to_string();
    EXPECT_EQ(*got, c.kind);
  }
  EXPECT_EQ(mcp_gateway::tool_ref_kind_word(McpToolRefKind::Function), "function");
  EXPECT_EQ(mcp_gateway::tool_ref_kind_word(McpToolRefKind::Operation), "operation");

  struct Refused {
    std::string_view text;
    std::string error;
  };
  const Refused refused[] = {
      {"\"Function\"",
       "unknown variant `Function`, expected `function` or `operation` at line 1 column 10"},
      {"\"\"", "unknown variant ``, expected `function` or `operation` at line 1 column 2"},
      {"5", "invalid type: integer `5`, expected variant identifier at line 1 column 1"},
      {"null", "invalid type: null, expected variant identifier at line 1 column 4"},
      {"{\"a\":1}", "invalid type: map, expected variant identifier at line 1 column 0"},
      {"", "EOF while parsing a value at line 1 column 0"},
      {"  \n ", "EOF while parsing a value at line 2 column 1"},
      {"\"func", "EOF while parsing a string at line 1 column 5"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.text);
    auto got = mcp_gateway::tool_ref_kind_from_str(r.text);
    ASSERT_FALSE(got.has_value());
    EXPECT_EQ(got.error().to_string(), r.error);
  }
}

}  // namespace
}  // namespace velmarin::kit
