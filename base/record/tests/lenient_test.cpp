// A record read leniently key by key, like the settings file: a value it cannot read takes the
// key's fallback; only malformed text, a repeated key, a wrong top-level type or trailing text
// fail the whole read.

#include <gtest/gtest.h>

#include "base/record/tests/records.hpp"

namespace velmarin::record::testing {
namespace {

Settings read_settings(std::string_view json) {
  auto r = read_text<Settings>(json);
  EXPECT_TRUE(r.has_value()) << json << ": " << (r ? "" : r.error().to_string());
  return r ? *r : Settings{};
}

TEST(Lenient, AbsentKeysTakeTheirDefaults) {
  const Settings s = read_settings("{}");
  EXPECT_EQ(s, Settings{});
  EXPECT_TRUE(s.copy_sound);
  EXPECT_EQ(s.port, 47380);
  EXPECT_EQ(s.double_tap_side, Side::Left);
}

TEST(Lenient, UnreadableValuesTakeTheirFallbackAndReadingGoesOn) {
  struct Case {
    const char* json;
    std::function<bool(const Settings&)> holds;
  };
  const Case cases[] = {
      {R"({"copy_sound":"yes"})", [](const Settings& s) { return !s.copy_sound; }},
      {R"({"copy_sound":null})", [](const Settings& s) { return !s.copy_sound; }},
      {R"({"mcp_port":70000})", [](const Settings& s) { return s.port == 0; }},
      {R"({"mcp_port":-1})", [](const Settings& s) { return s.port == 0; }},
      {R"({"mcp_port":8080.0})", [](const Settings& s) { return s.port == 0; }},
      {R"({"mcp_port":65535})", [](const Settings& s) { return s.port == 65535; }},
      {R"({"long_press_threshold_ms":500.5})",
       [](const Settings& s) { return s.threshold_ms == 0; }},
      {R"({"quick_action_double_tap_side":7})",
       [](const Settings& s) { return s.double_tap_side == Side::Both; }},
      {R"({"appearance_preference":"Dark"})",
       [](const Settings& s) { return s.appearance == Appearance::System; }},
      {R"({"appearance_preference":{"dark":{}}})",
       [](const Settings& s) { return s.appearance == Appearance::Dark; }},
      {R"({"appearance_preference":{"dark":null}})",
       [](const Settings& s) { return s.appearance == Appearance::Dark; }},
      {R"({"appearance_preference":{"dark":1}})",
       [](const Settings& s) { return s.appearance == Appearance::System; }},
      {R"({"appearance_preference":{"dark":null,"light":null}})",
       [](const Settings& s) { return s.appearance == Appearance::System; }},
      {R"({"appearance_preference":["dark"]})",
       [](const Settings& s) { return s.appearance == Appearance::System; }},
      {R"({"source_enabled":["clipboard","clipboard"]})",
       [](const Settings& s) { return s.sources == std::set<std::string>{"clipboard"}; }},
      {R"({"source_enabled":["clipboard",5]})",
       [](const Settings& s) { return s.sources.empty(); }},
      {R"({"source_enabled":"clipboard"})", [](const Settings& s) { return s.sources.empty(); }},
      {R"({"quick_copy_overrides":{"a":true,"a":false}})",
       [](const Settings& s) {
         return s.overrides == std::map<std::string, bool>{{"a", false}};
       }},
      {R"({"quick_copy_overrides":{"a":true,"b":"x"}})",
       [](const Settings& s) { return s.overrides.empty(); }},
      {R"({"echo_guard_enabled":"true"})", [](const Settings& s) { return !s.echo_guard; }},
      {R"({"echo_guard_enabled":false})",
       [](const Settings& s) { return s.echo_guard == std::optional<bool>(false); }},
      {R"({"quick_input_edge_panel_ratio":1})",
       [](const Settings& s) { return s.ratio == std::optional<double>(1.0); }},
      {R"({"quick_input_edge_panel_ratio":"0.35"})", [](const Settings& s) { return !s.ratio; }},
      {R"({"link_records":[{"at_ms":1,"command":"install","result":"opened"},)"
       R"({"at_ms":2,"command":"install","result":"gone"}]})",
       [](const Settings& s) { return s.links.empty(); }},
      {R"({"link_records":[[17,"install","opened",null],{"at_ms":1,"command":"unknown","result":"off","extra":1}]})",
       [](const Settings& s) { return s.links.size() == 2; }},
      {R"({"quiet_from":{"hour":1,"minute":2,"second":3}})",
       [](const Settings& s) { return !s.quiet_from; }},
      {R"({"quiet_from":[1,2]})",
       [](const Settings& s) {
         return s.quiet_from == std::optional<TimeOfDay>(TimeOfDay{1, 2});
       }},
      // A spelling that differs is an unknown key.
      {R"({"copySound":false,"mcp-port":1})",
       [](const Settings& s) { return s.copy_sound && s.port == 47380; }},
  };
  for (const auto& c : cases) EXPECT_TRUE(c.holds(read_settings(c.json))) << c.json;

  // One bad value changes only its own key.
  const Settings s = read_settings(R"({"copy_sound":1,"mcp_port":1234,"source_enabled":["x"]})");
  EXPECT_FALSE(s.copy_sound);
  EXPECT_EQ(s.port, 1234);
  EXPECT_EQ(s.sources.size(), 1u);
}

TEST(Lenient, TheWholeReadFailsOnlyForTheseReasons) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"copy_sound":tru})", "expected ident"},
      {R"({"unknown":[1,}, "copy_sound":true})", "expected value"},
      {R"({"copy_sound":true,"copy_sound":false})", "duplicate field `copy_sound`"},
      // The array form needs every optional field without a default; the length named is the
      // position of the first one (the defaulted fields before it count).
      {R"([true])", "invalid length 4, expected struct AppPreferences with 11 elements"},
      {R"(5)", "invalid type: integer `5`, expected struct AppPreferences"},
      {R"({} x)", "trailing characters"},
  };
  for (const auto& [json, message] : cases) {
    auto r = read_text<Settings>(json);
    ASSERT_FALSE(r.has_value()) << json;
    EXPECT_EQ(r.error().message(), message) << json;
  }
}

}  // namespace
}  // namespace velmarin::record::testing
