// Programs: identifiers, localized texts, the API range, function texts, presets, remote-task
// refusals with the program's name, observe answers, and the memoised operation contracts.

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "plugin/core/operation_cache.hpp"
#include "plugin/core/plugin.hpp"
#include "plugin/core/plugin_id.hpp"
#include "plugin/core/remote_observe.hpp"
#include "plugin/core/semver.hpp"
#include "plugin/core/tests/builders.hpp"
#include "plugin/core/typed.hpp"

namespace velmarin::plugin {
namespace {

std::string plugin_verdict(const std::expected<void, std::string>& r) {
  return r ? "ok" : r.error();
}

TEST(PluginIdTest, ParseSlugAndCompose) {
  EXPECT_EQ(plugin_verdict(PluginId::parse("a.b")),
            "plugin.id must have at least 3 dot-separated segments");
  EXPECT_EQ(plugin_verdict(PluginId::parse("a..b")), "plugin.id segments must be non-empty");
  EXPECT_EQ(plugin_verdict(PluginId::parse("a.b.")), "plugin.id segments must be non-empty");
  EXPECT_EQ(plugin_verdict(PluginId::parse("a.bC.d")),
            "plugin.id may only contain [a-z0-9_-] per segment");
  EXPECT_EQ(plugin_verdict(PluginId::parse("a.Bc.d")),
            "plugin.id segments must start with [a-z0-9]");
  EXPECT_EQ(plugin_verdict(PluginId::parse("a._b.c")),
            "plugin.id segments must start with [a-z0-9]");
  EXPECT_EQ(plugin_verdict(PluginId::parse("a.\xC3\xA9.c")),
            "plugin.id segments must start with [a-z0-9]");
  EXPECT_EQ(plugin_verdict(PluginId::parse("0a.b-c.d_e")), "ok");
  EXPECT_EQ(PluginId::slug("My Notes!"), "my-notes");
  EXPECT_EQ(PluginId::slug("--Hello--World--"), "hello-world");
  EXPECT_EQ(PluginId::slug(""), "plugin");
  EXPECT_EQ(PluginId::slug("***"), "plugin");
  EXPECT_EQ(PluginId::slug("\xC3\x9Cn\xC3\xAF"
                           "code"),
            "n-code");
  EXPECT_EQ(PluginId::compose("  App.Example.Tool ", "system", "Quick Notes"),
            "app.example.tool.system.quick-notes");
  EXPECT_EQ(PluginId::compose("tool", "system", "x").error(),
            "invalid app_id 'tool': plugin.id must have at least 3 dot-separated segments");
  EXPECT_EQ(PluginId::compose(" ", "system", "x").error(), "app_id must not be empty");
}

TEST(PluginIdTest, OperationIds) {
  const std::string bad = "operation must be a bounded, lowercase namespaced identifier";
  EXPECT_TRUE(OperationId::parse("system.fs.read", 1));
  for (const std::string& id :
       {std::string("system"), std::string("System.fs"), std::string("system.1fs"),
        std::string("system..fs"), "a." + std::string(255, 'b')}) {
    auto r = OperationId::parse(id, 1);
    ASSERT_FALSE(r.has_value()) << id;
    EXPECT_EQ(r.error().message, bad);
    EXPECT_EQ(r.error().details.at("kind"), "invalid_input");
    EXPECT_EQ(r.error().details.at("execution"), "not_started");
  }
  EXPECT_EQ(OperationId::parse("system.fs.read", 0).error().message,
            "operation contract version must be positive");
  EXPECT_EQ(OperationId::parse("System.fs", 0).error().message, bad);
}

LocalizedText texts_of(std::initializer_list<std::pair<const char*, const char*>> entries) {
  LocalizedText t;
  for (const auto& [locale, text] : entries) t.locales[locale]["k"] = text;
  return t;
}

TEST(LocalizedTextTest, ChoosesALocale) {
  const auto t = texts_of({{"en", "E"}, {"zh-Hans", "S"}, {"zh-Hant", "T"}});
  EXPECT_EQ(t.resolve("zh-TW", "k"), "T");
  EXPECT_EQ(t.resolve("zh_CN", "k"), "S");
  EXPECT_EQ(t.resolve("zh", "k"), "S");
  EXPECT_EQ(t.resolve("fr", "k"), "E");
  EXPECT_EQ(t.resolve("", "k"), "E");
  EXPECT_EQ(t.resolve("zh-Hant-TW", "k"), "T");
  EXPECT_EQ(t.resolve("fr", "other"), std::nullopt);
  EXPECT_EQ(texts_of({{"de", "  "}, {"en", "E"}}).resolve("de-AT", "k"), "E");
  EXPECT_EQ(texts_of({{"de", "D"}}).resolve("fr", "k"), std::nullopt);
  EXPECT_EQ(texts_of({{"de", " D "}}).resolve("DE", "k"), " D ");
}

TEST(ApiRangeTest, HostVersionAgainstTheRange) {
  const auto v = [](const char* text) { return *SemVer::parse(text); };
  const ApiRange from_2_1{v("2.1.0"), v("2.1.0"), std::nullopt};
  EXPECT_EQ(plugin_verdict(check_api_range(from_2_1, v("2.1.0"))), "ok");
  EXPECT_EQ(plugin_verdict(check_api_range(from_2_1, v("2.9.3"))), "ok");
  EXPECT_EQ(plugin_verdict(check_api_range(from_2_1, v("2.0.9"))),
            "the plugin needs plugin API 2.1.0 or later, this host has plugin API 2.0.9");
  EXPECT_EQ(plugin_verdict(check_api_range(from_2_1, v("3.0.0"))),
            "the plugin is written for plugin API 2.x, this host has plugin API 3.0.0");
  const ApiRange to_2_3{v("2.0.0"), v("2.0.0"), v("2.3.0")};
  EXPECT_EQ(plugin_verdict(check_api_range(to_2_3, v("2.3.0"))), "ok");
  EXPECT_EQ(plugin_verdict(check_api_range(to_2_3, v("2.3.1"))),
            "the plugin supports plugin API up to 2.3.0, this host has plugin API 2.3.1");
  EXPECT_LT(v("1.0.0-alpha"), v("1.0.0-alpha.1"));
  EXPECT_LT(v("1.0.0-alpha.1"), v("1.0.0-alpha.beta"));
  EXPECT_LT(v("1.0.0-beta.2"), v("1.0.0-beta.11"));
  EXPECT_LT(v("1.0.0-rc.1"), v("1.0.0"));
  EXPECT_LT(v("1.0.0"), v("1.0.0+build"));
  EXPECT_EQ(v("1.0.0-rc.1+b.7").to_string(), "1.0.0-rc.1+b.7");
  for (const char* bad : {"1.0", "01.0.0", "1.0.0-", "1.0.0-01", "1.0.0+", "a.b.c", ""}) {
    EXPECT_EQ(SemVer::parse(bad).error(),
              std::string("`") + bad + "` is not a semantic version (MAJOR.MINOR.PATCH)");
  }
  auto range = record::read_text<ApiRange>(R"({"min":"2.1.0","target":"2.4","max":null})");
  EXPECT_EQ(range.error().to_string(),
            "`2.4` is not a semantic version (MAJOR.MINOR.PATCH) at line 1 column 29");
}

FunctionDecl fn_decl(std::string name) {
  return FunctionDecl{std::move(name),
                      testing::contract_of(testing::strukt({testing::field("q", testing::text())})),
                      "Does it.",
                      {},
                      {},
                      {},
                      {}};
}

Program program_with_presets(std::vector<AutomationPreset> presets) {
  Program p;
  p.id = "acme.notes.sync";
  p.functions = {fn_decl("report")};
  FunctionDecl entry = fn_decl("report_start");
  entry.internal = InternalEntry{"report", RemoteTaskRole::Start};
  p.functions.push_back(entry);
  p.presets = std::move(presets);
  return p;
}

AutomationPreset preset_of(std::string id, Trigger trigger = trigger::Once{0}) {
  return AutomationPreset{std::move(id), "Daily report", "report", {}, std::move(trigger), {}, {}};
}

std::string presets_verdict(std::vector<AutomationPreset> presets) {
  auto r = validate_automation_presets(program_with_presets(std::move(presets)));
  return r ? "ok" : r.error().to_string();
}

TEST(PresetTest, ProgramRules) {
  EXPECT_EQ(presets_verdict(std::vector<AutomationPreset>(1, preset_of("daily-report_2"))), "ok");
  std::vector<AutomationPreset> many;
  for (int i = 0; i < 17; ++i) many.push_back(preset_of("p" + std::to_string(i)));
  EXPECT_EQ(presets_verdict(many), "a program declares at most 16 presets, this one 17");
  many.pop_back();
  EXPECT_EQ(presets_verdict(many), "ok");
  EXPECT_EQ(presets_verdict({preset_of("Daily")}),
            "preset `Daily`: an id is 1 to 64 characters of [a-z0-9_-]");
  EXPECT_EQ(presets_verdict({preset_of(std::string(65, 'a'))}),
            "preset `" + std::string(65, 'a') + "`: an id is 1 to 64 characters of [a-z0-9_-]");
  EXPECT_EQ(presets_verdict({preset_of("a"), preset_of("a")}), "preset `a` is declared twice");
  auto blank = preset_of("a");
  blank.name = "   ";
  EXPECT_EQ(presets_verdict({blank}), "preset `a`: a name is 1 to 128 bytes");
  blank.name = std::string(128, 'n');
  EXPECT_EQ(presets_verdict({blank}), "ok");
  blank.name += "n";
  EXPECT_EQ(presets_verdict({blank}), "preset `a`: a name is 1 to 128 bytes");
  auto internal = preset_of("a");
  internal.function = "report_start";
  EXPECT_EQ(presets_verdict({internal}),
            "preset `a` calls `report_start`, which is not a public function of the program");
  EXPECT_EQ(presets_verdict({preset_of("a", trigger::Every{59, 0})}),
            "preset `a`: an interval is 60 to 4294967295 seconds");
  auto big = preset_of("a");
  big.input.named["text"] = std::string(65536, 'x');
  EXPECT_EQ(presets_verdict({big}),
            "preset `a`: the fixed input is 65547 bytes, more than the 65536 a rule may hold");
  big.input.named["text"] = std::string(65536 - 11, 'x');
  EXPECT_EQ(fixed_input_size(big.input), 65536u);
  EXPECT_EQ(presets_verdict({big}), "ok");
}

TEST(PresetTest, TriggersAndSizes) {
  using W = Weekday;
  const auto calendar = [](Repeat r, std::optional<std::string> zone = {}, TimeOfDay at = {9, 30}) {
    return plugin_verdict(validate_trigger(trigger::Calendar{at, std::move(r), std::move(zone)}));
  };
  EXPECT_EQ(plugin_verdict(validate_trigger(trigger::Every{60, 0})), "ok");
  EXPECT_EQ(plugin_verdict(validate_trigger(trigger::Once{0})), "ok");
  EXPECT_EQ(plugin_verdict(validate_trigger(trigger::Once{kLatestTriggerMs + 1})),
            "the time is not a time between 1970 and the year 9999");
  EXPECT_EQ(plugin_verdict(validate_trigger(trigger::Every{60, kLatestTriggerMs + 1})),
            "the start is not a time between 1970 and the year 9999");
  EXPECT_EQ(calendar(repeat::Weekly{{W::Monday, W::Friday}}), "ok");
  for (const auto& days : {std::vector<W>{W::Friday, W::Monday},
                           std::vector<W>{W::Monday, W::Monday}, std::vector<W>{}}) {
    EXPECT_EQ(calendar(repeat::Weekly{days}),
              "a weekly trigger names one to seven days, Monday to Sunday, each once");
  }
  EXPECT_EQ(calendar(repeat::Monthly{31}), "ok");
  EXPECT_EQ(calendar(repeat::Monthly{0}), "a day of the month is 1 to 31");
  EXPECT_EQ(calendar(repeat::Monthly{32}), "a day of the month is 1 to 31");
  EXPECT_EQ(calendar(repeat::Monthly{0}, {}, {24, 0}), "a time of day is 00:00 to 23:59");
  EXPECT_EQ(calendar(repeat::Daily{}, "Europe/Berlin"), "ok");
  EXPECT_EQ(calendar(repeat::Daily{}, "Etc/GMT+8"), "ok");
  for (const std::string& zone :
       std::vector<std::string>{"Europe//Berlin", "UTC ", std::string(65, 'a')}) {
    EXPECT_EQ(calendar(repeat::Daily{}, zone), "`" + zone + "` is not a time zone name");
  }
  FixedInput input;
  EXPECT_EQ(fixed_input_size(input), 2u);
  input.value = nlohmann::json{{"a", {1, 2.5, true, nullptr}}};
  input.named["k\n\x01"] = "v\"";
  const std::string written = input.value->dump() + R"({"k\n\u0001":"v\""})";
  EXPECT_EQ(fixed_input_size(input), written.size());
}

TEST(ProgramTest, RemoteTaskRefusalsNameTheProgram) {
  Program p;
  p.id = "acme.notes.sync";
  FunctionDecl task = fn_decl("task");
  task.internal = InternalEntry{"other", RemoteTaskRole::Start};
  task.remote_task = RemoteTaskDeclaration{"a", "b", std::nullopt};
  p.functions = {task};
  auto r = validate_remote_tasks(p);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().program, "acme.notes.sync");
  EXPECT_EQ(r.error().function, "task");
  EXPECT_EQ(r.error().error.to_string(), "an internal entry cannot itself be a remote task");
  EXPECT_TRUE(validate_remote_tasks(std::move(p).with_functions({fn_decl("plain")})));
}

TEST(ProgramTest, TitlesMarksAndFollowNotes) {
  Program p;
  p.functions = {fn_decl("summarize"), fn_decl("hidden")};
  p.functions[0].icon = FnIcon{"lucide.regular.x", "Σ", {}};
  p.functions[1].icon = FnIcon{"lucide.regular.x", "H", {}};
  p.functions[1].internal = InternalEntry{"summarize", RemoteTaskRole::Start};
  p.texts.locales["en"]["fn.summarize.title"] = "Summarize";
  p.texts.locales["de"]["fn.summarize.mark"] = "Z";
  EXPECT_EQ(function_title(p, "summarize", "fr"), "Summarize");
  EXPECT_EQ(function_title(p, "missing", "fr"), std::nullopt);
  EXPECT_EQ(function_mark(p, "summarize", "de-CH"), "Z");
  EXPECT_EQ(function_mark(p, "summarize", "en"), "Σ");
  EXPECT_EQ(function_mark(p, "hidden", "en"), std::nullopt);

  FunctionDecl f = fn_decl("chat");
  EXPECT_EQ(option_follow_notes(f, "en"), "Does it.");
  f.following_options = {"tier", "model"};
  EXPECT_EQ(option_follow_notes(f, "zh-Hans"),
            "Does it.\n`model`：不传则使用插件设置。\n`tier`：不传则使用插件设置。");
  EXPECT_EQ(option_follow_notes(f, "fr"),
            "Does it.\n`model`: uses the plugin setting when omitted.\n`tier`: uses the plugin "
            "setting when omitted.");
  const auto pairs = id_label_pairs(
      nlohmann::json::parse(R"([{"id":"a","name":"A"},{"id":"b"},{"id":3},"x",{"name":"n"}])"),
      "name");
  EXPECT_EQ(pairs, (std::vector<std::pair<std::string, std::string>>{{"a", "A"}, {"b", ""}}));
}

TEST(RemoteObserveTest, ReadsEachAnswer) {
  const TypeNode response = TypeNode::list(testing::u8());
  const TypeNode observed = remote_task::observed_type(response);
  const auto variant_index = [&](std::string_view name) {
    const auto& variants = observed.get_if<node::Enum>()->variants;
    for (std::size_t i = 0; i < variants.size(); ++i) {
      if (variants[i].name == name) return i;
    }
    return variants.size();
  };
  const auto answer = [&](std::string_view name, ContractValue payload) {
    return ContractValue(cv::Enum{variant_index(name), boxed(std::move(payload))});
  };
  auto pending = read_observed(answer("Pending", cv::Struct{{std::nullopt}}), observed, response);
  ASSERT_TRUE(pending.has_value()) << pending.error().to_string();
  EXPECT_EQ(std::get<observed::Pending>(*pending).check_after_ms, std::nullopt);
  auto later = read_observed(answer("Pending", cv::Struct{{boxed(ContractValue(cv::Option{
                                                   boxed(ContractValue(std::uint32_t{250}))}))}}),
                             observed, response);
  EXPECT_EQ(std::get<observed::Pending>(*later).check_after_ms, 250u);

  auto done = read_observed(answer("Done", cv::List{{}}), observed, response);
  ASSERT_TRUE(done.has_value());
  EXPECT_EQ(std::get<observed::Done>(*done).response.shape, shape_hash(response));
  auto wrong = read_observed(answer("Done", cv::List{{}}),
                             remote_task::observed_type(testing::text()), response);
  EXPECT_EQ(wrong.error(), PortValueError(PortValueError::WrongShape{}));
  EXPECT_EQ(wrong.error().into_failure().code, ErrorCode::InvalidInput);

  auto cancelled = read_observed(answer("CancelledRemotely", cv::Unit{}), observed, response);
  EXPECT_TRUE(std::holds_alternative<observed::CancelledRemotely>(*cancelled));
  auto outside = read_observed(ContractValue(cv::Enum{99, boxed(ContractValue(cv::Unit{}))}),
                               observed, response);
  EXPECT_EQ(outside.error(),
            PortValueError(PortValueError::HostType{std::string(typed::kShapeError)}));
}

TEST(OperationCacheTest, OneStoredContractPerKey) {
  using operation::OperationKey;
  std::atomic<int> builds = 0;
  const auto builder = [&]() -> std::expected<ContractIr, std::string> {
    ++builds;
    return testing::contract_of(testing::strukt({testing::field("n", testing::u32())}));
  };
  const OperationKey key = OperationKey::of("test.cache.once", 1);
  const ContractIr* seen[4] = {};
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) {
    threads.emplace_back(
        [&, i] { seen[i] = *operation::cached_port_ir(key, "test.cache.once", builder); });
  }
  for (auto& t : threads) t.join();
  for (const auto* p : seen) EXPECT_EQ(p, seen[0]);
  const int built = builds.load();
  EXPECT_EQ(*operation::cached_port_ir(key, "test.cache.once", builder), seen[0]);
  EXPECT_EQ(builds.load(), built);

  const OperationKey self = OperationKey::of("test.cache.self", 1);
  std::function<std::expected<ContractIr, std::string>()> recursive =
      [&]() -> std::expected<ContractIr, std::string> {
    auto inner = operation::cached_port_ir(self, "test.cache.self", recursive);
    if (!inner) return std::unexpected(inner.error());
    return **inner;
  };
  const auto size = operation::process_cache_size();
  EXPECT_EQ(operation::cached_port_ir(self, "test.cache.self", recursive).error(),
            "the contract of `test.cache.self` reads itself while it is being built");
  EXPECT_EQ(operation::process_cache_size(), size);
}

}  // namespace
}  // namespace velmarin::plugin
