#include "base/debug_form.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace velmarin::base::debug {
namespace {

struct Point {
  int x;
  int y;
};
std::string debug_form(const Point& p, Style style) {
  return Record(style, "Point").field("x", p.x).field("y", p.y).finish();
}

struct Holder {
  std::vector<Point> points;
  std::optional<std::string> label;
};
std::string debug_form(const Holder& h, Style style) {
  return Record(style, "Holder").field("points", h.points).field("label", h.label).finish();
}

TEST(DebugForm, TextsAreQuotedAndEscaped) {
  struct Case {
    std::string text;
    std::string printed;
  };
  const Case cases[] = {
      {"plain", "\"plain\""},
      {"", "\"\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"line\nbreak\ttab\r", "\"line\\nbreak\\ttab\\r\""},
      {std::string("nul\0x", 5), "\"nul\\0x\""},
      {"\x1b\x7f", "\"\\u{1b}\\u{7f}\""},
      {"h\xc3\xa9", "\"h\xc3\xa9\""},
  };
  for (const auto& c : cases) EXPECT_EQ(form(c.text, Style::Plain), c.printed);
}

TEST(DebugForm, ScalarsOptionalsAndLists) {
  EXPECT_EQ(form(true, Style::Plain), "true");
  EXPECT_EQ(form(-7, Style::Plain), "-7");
  EXPECT_EQ(form(std::uint64_t{18446744073709551615u}, Style::Plain), "18446744073709551615");
  EXPECT_EQ(form('a', Style::Plain), "'a'");
  EXPECT_EQ(form(std::optional<int>(), Style::Plain), "None");
  EXPECT_EQ(form(std::optional<int>(3), Style::Plain), "Some(3)");
  EXPECT_EQ(form(std::vector<int>{}, Style::Pretty), "[]");
  EXPECT_EQ(form(std::vector<int>{1, 2}, Style::Plain), "[1, 2]");
  EXPECT_EQ(form(std::vector<int>{1, 2}, Style::Pretty), "[\n    1,\n    2,\n]");
}

TEST(DebugForm, RecordsAndTuplesInBothStyles) {
  EXPECT_EQ(form(Point{1, -2}, Style::Plain), "Point { x: 1, y: -2 }");
  EXPECT_EQ(form(Point{1, -2}, Style::Pretty), "Point {\n    x: 1,\n    y: -2,\n}");
  EXPECT_EQ(Record(Style::Plain, "Empty").finish(), "Empty");
  EXPECT_EQ(wrapped(Style::Plain, "Panel", "NoWindow"), "Panel(NoWindow)");
  EXPECT_EQ(wrapped(Style::Pretty, "Panel", "NoWindow"), "Panel(\n    NoWindow,\n)");
  EXPECT_EQ(Tuple(Style::Plain, "Pair").item(1).item("a").finish(), "Pair(1, \"a\")");
}

TEST(DebugForm, PrettyNestingIndentsFourBlanksPerLevel) {
  const Holder h{{Point{1, 2}}, "x"};
  EXPECT_EQ(form(h, Style::Plain), "Holder { points: [Point { x: 1, y: 2 }], label: Some(\"x\") }");
  EXPECT_EQ(form(h, Style::Pretty),
            "Holder {\n"
            "    points: [\n"
            "        Point {\n"
            "            x: 1,\n"
            "            y: 2,\n"
            "        },\n"
            "    ],\n"
            "    label: Some(\n"
            "        \"x\",\n"
            "    ),\n"
            "}");
}

enum class Color { Red, Green };
std::string_view name(Color c) {
  static constexpr std::array<std::string_view, 2> kNames = {"Red", "Green"};
  return enum_name(c, kNames);
}

TEST(DebugForm, EnumsPrintTheirNamesAndOutOfTableValuesDoNotCrash) {
  EXPECT_EQ(form(Color::Green, Style::Plain), "Green");
  EXPECT_EQ(form(static_cast<Color>(7), Style::Plain), "<invalid>");
  EXPECT_EQ(form(static_cast<Color>(-1), Style::Plain), "<invalid>");
}

}  // namespace
}  // namespace velmarin::base::debug
