// Capability descriptions, content kinds, icon specs, logos and marks.

#include <gtest/gtest.h>

#include "plugin/core/capability_description.hpp"
#include "plugin/core/content_kind.hpp"
#include "plugin/core/icon.hpp"

namespace velmarin::plugin {
namespace {

const CapabilityDescription& described_as(const std::vector<CapabilityDescription>& all,
                                          std::string_view name) {
  for (const auto& d : all) {
    if (d.name == name) return d;
  }
  throw std::logic_error("no description");
}

TEST(CapabilityDescriptionTest, TiersPermissionsAndNotes) {
  const auto all = describe_capabilities(Capability{Capability::KNOWN});
  ASSERT_EQ(all.size(), 23u);
  EXPECT_EQ(all.front().name, "log");
  const auto& fs_read = described_as(all, "fs.read");
  EXPECT_EQ(fs_read.tier, "Privileged");
  EXPECT_TRUE(fs_read.needs_grant);
  EXPECT_EQ(fs_read.permissions, std::vector<std::string>{"fs.read"});
  const auto& store = described_as(all, "store");
  EXPECT_EQ(store.tier, "Standard");
  EXPECT_TRUE(store.needs_grant);
  EXPECT_TRUE(store.permissions.empty());
  EXPECT_EQ(described_as(all, "time").tier, "Default");
  EXPECT_FALSE(described_as(all, "time").needs_grant);
  EXPECT_EQ(described_as(all, "mcp.call_tool").permissions, std::vector<std::string>{"net"});
  EXPECT_EQ(described_as(all, "notify").permissions, std::vector<std::string>{"ui"});
  EXPECT_EQ(described_as(all, "open_url").permissions, std::vector<std::string>{"ui"});
  EXPECT_EQ(described_as(all, "clipboard.write").permissions,
            std::vector<std::string>{"clipboard.write"});
  const auto& chat = described_as(all, "llm.chat");
  EXPECT_TRUE(chat.permissions.empty());
  EXPECT_EQ(
      chat.notes,
      (std::vector<CapabilityNote>{{"net",
                                    "Remote models need net; without net the Host selects local "
                                    "models only"}}));
  EXPECT_EQ(described_as(all, "ocr.recognize").notes.size(), 1u);
  EXPECT_EQ(describe_capabilities(Capability{Capability::LOG | Capability::BLOB}).size(), 2u);
}

TEST(ContentKindTest, VocabularyAndAnnotations) {
  const std::string list =
      "url, email, phone, json, color, math, path, date, number, csv, tsv, markdown, xml, yaml, "
      "sql, html";
  EXPECT_EQ(ContentKind::parse("url")->name, "url");
  EXPECT_EQ(ContentKind::schema_annotation("url")->keyword, "format");
  EXPECT_EQ(ContentKind::schema_annotation("url")->value, "uri");
  EXPECT_EQ(ContentKind::parse("URL").error(),
            "`URL` is not a content kind; the kinds are " + list);
  EXPECT_EQ(ContentKind::parse("uri").error(),
            "`uri` is not a content kind; the kinds are " + list);
  for (const std::string& bad : {std::string(), std::string(65, 'a'), std::string("plain text"),
                                 std::string("caf\xC3\xA9")}) {
    EXPECT_EQ(ContentKind::parse(bad).error(),
              "a content kind is 1 to 64 visible ASCII characters");
  }
  for (const char* plain : {"phone", "color", "math", "path", "date", "number"}) {
    ASSERT_TRUE(ContentKind::parse(plain).has_value());
    EXPECT_FALSE(ContentKind::schema_annotation(plain)->keyword.has_value());
  }
  EXPECT_EQ(ContentKind::schema_annotation("markdown")->value, "text/markdown");
  EXPECT_FALSE(ContentKind::schema_annotation("uri").has_value());
}

std::string spec_verdict(std::string_view text) {
  auto parsed = IconSpec::parse(text);
  return parsed ? *parsed : parsed.error().to_string();
}

TEST(IconTest, SpecsAndTheirMessages) {
  const std::string text_rule =
      "` is 1 to 4 characters, none of them whitespace, a control or an invisible character";
  EXPECT_EQ(spec_verdict("text:abcd"), "text:abcd");
  EXPECT_EQ(spec_verdict("text:\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80"),
            "text:\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80");
  EXPECT_EQ(spec_verdict("text:abcde"),
            "invalid text icon \"text:abcde\": the text after `text:" + text_rule);
  EXPECT_EQ(spec_verdict("text:"),
            "invalid text icon \"text:\": the text after `text:" + text_rule);
  EXPECT_EQ(spec_verdict("text"),
            "invalid icon spec format (expected 'library.style.name'): \"text\"");
  for (const char* bad : {"lucide.regular", "lucide..x", "lucide.regular.x.y"}) {
    EXPECT_EQ(
        spec_verdict(bad),
        std::string("invalid icon spec format (expected 'library.style.name'): \"") + bad + "\"");
  }
  EXPECT_EQ(spec_verdict("Lucide.regular.x"),
            "unknown icon library 'Lucide' in spec \"Lucide.regular.x\" (known: iconoir, lucide, "
            "phosphor, remixicon, lobehub)");
  EXPECT_EQ(spec_verdict("glyphs.solid.star"),
            "unknown icon library 'glyphs' in spec \"glyphs.solid.star\" (known: iconoir, lucide, "
            "phosphor, remixicon, lobehub)");
  EXPECT_TRUE(icon::is_text_body("ab"));
  EXPECT_TRUE(icon::is_text_body("1234"));
  EXPECT_FALSE(icon::is_text_body(""));
  EXPECT_FALSE(icon::is_text_body("12345"));
  EXPECT_FALSE(icon::is_text_body("a b"));
  EXPECT_FALSE(icon::is_text_body("a\tb"));
  EXPECT_FALSE(icon::is_text_body("a\xE2\x80\x8B"));
}

TEST(IconTest, MarksLogosAndBuiltIns) {
  EXPECT_EQ(icon::check_mark(""), MarkProblem::Blank);
  EXPECT_EQ(icon::check_mark("   "), MarkProblem::Blank);
  EXPECT_EQ(icon::check_mark(std::string(17, 'a')), MarkProblem::TooLong);
  EXPECT_EQ(icon::check_mark(std::string(16, 'a')), std::nullopt);
  EXPECT_EQ(icon::check_mark(" ab "), std::nullopt);
  EXPECT_EQ(icon::check_mark("a\tb"), MarkProblem::ControlOrInvisible);
  EXPECT_EQ(icon::check_mark("a\xEF\xBB\xBF"), MarkProblem::ControlOrInvisible);
  EXPECT_EQ(to_string(MarkProblem::TooLong), "is longer than 16 characters");

  EXPECT_TRUE((PluginLogo{"iconoir.regular.folder", "#3f3f46"}.check()));
  EXPECT_TRUE((PluginLogo{"iconoir.regular.folder", "#3F3F46"}.check()));
  EXPECT_EQ((PluginLogo{"x", "#3F3F4"}.check().error()),
            "the logo color \"#3F3F4\" is not `#RRGGBB`");
  EXPECT_EQ((PluginLogo{"x", "3F3F46"}.check().error()),
            "the logo color \"3F3F46\" is not `#RRGGBB`");
  EXPECT_EQ((FnIcon{"lucide.regular.x", std::string(17, 'm'), {}}.check().error()),
            "the mark \"" + std::string(17, 'm') + "\" is longer than 16 characters");
  EXPECT_EQ((FnIcon{"text:toolong", {}, {}}.check().error().substr(0, 32)),
            "invalid text icon \"text:toolong\"");

  EXPECT_EQ(icon::builtin_program_logo("fs"), (PluginLogo{"iconoir.regular.folder", "#f97316"}));
  EXPECT_EQ(icon::builtin_program_logo("default"),
            (PluginLogo{"iconoir.regular.puzzle", "#3F3F46"}));
  EXPECT_EQ(icon::builtin_program_logo("system"), std::nullopt);
  EXPECT_EQ(icon::builtin_function_icon("fs", "stat"), std::nullopt);
  EXPECT_EQ(icon::builtin_function_icon("clipboard", "read_text"), std::nullopt);
  EXPECT_EQ(icon::builtin_function_icon("default", "fn"), "iconoir.regular.code");
  EXPECT_EQ(icon::builtin_function_icon("opener", "reveal_files"), "iconoir.regular.search");
  EXPECT_EQ(FnIcon::system_from_spec("iconoir.regular.bell"),
            (FnIcon{"iconoir.regular.bell", std::nullopt, FnAction::System}));
  EXPECT_EQ(FnIcon::system_from_spec("bad"), std::nullopt);
}

}  // namespace
}  // namespace velmarin::plugin
