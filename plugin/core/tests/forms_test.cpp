// Function forms, configuration paths and the settings index, and call data parts.

#include <gtest/gtest.h>

#include "plugin/core/config_path.hpp"
#include "plugin/core/data_part.hpp"
#include "plugin/core/fn_form.hpp"
#include "plugin/core/tests/builders.hpp"

namespace velmarin::plugin {
namespace {

using Json = nlohmann::json;

TypeNode engine_type(EnumTag tag) {
  return testing::strukt({testing::field(
      "engine",
      testing::enumeration(
          {testing::unit_variant("local"),
           testing::struct_variant("remote", {testing::field("endpoint", testing::text()),
                                              testing::field("timeout_ms", testing::u32())})},
          std::move(tag)))});
}

TEST(FormTest, ChoicesPathsAndNeutralValues) {
  const TypeNode type = engine_type(tag::Internal{"type"});
  form::FormPath stack;
  form::FormEntries entries;
  form::collect_entries(type, stack, entries);
  ASSERT_EQ(entries.choices.size(), 1u);
  EXPECT_TRUE(entries.lists.empty());
  EXPECT_EQ(form::path_names(entries.choices[0].path), "engine");

  const auto& e = type.get_if<node::Struct>()->fields[0];
  const auto& remote = e.type.get_if<node::Enum>()->variants[1];
  const auto& endpoint = std::get<shape::Struct>(remote.shape).fields[0];
  const form::FormPath to_endpoint = {
      form::FieldSegment{&e}, form::VariantSegment{&e.type.get_if<node::Enum>()->tag, &remote},
      form::FieldSegment{&endpoint}};
  EXPECT_EQ(form::path_names(to_endpoint), "engine.remote.endpoint");
  EXPECT_EQ(form::path_names({form::ItemSegment{&e.type}, form::FieldSegment{&endpoint}}),
            "endpoint");
  EXPECT_EQ(form::path_names({}), "");

  Json value = form::default_value(type);
  EXPECT_EQ(value, Json::parse(R"({"engine":{"type":"local"}})"));
  const form::FormPath to_remote(to_endpoint.begin(), to_endpoint.begin() + 2);
  auto slot = form::values_from_json(value, to_remote);
  ASSERT_TRUE(slot.has_value());
  EXPECT_EQ((*slot)->dump(), R"({"endpoint":"","timeout_ms":0,"type":"remote"})");

  const TypeNode adjacent = engine_type(tag::Adjacent{"kind", "value"});
  Json adjacent_value = form::default_value(adjacent);
  EXPECT_EQ(adjacent_value, Json::parse(R"({"engine":{"kind":"local"}})"));
  const auto& ae = adjacent.get_if<node::Struct>()->fields[0];
  const auto& aenum = *ae.type.get_if<node::Enum>();
  auto content = form::values_from_json(
      adjacent_value,
      {form::FieldSegment{&ae}, form::VariantSegment{&aenum.tag, &aenum.variants[1]}});
  EXPECT_EQ((*content)->dump(), R"({"endpoint":"","timeout_ms":0})");
  EXPECT_EQ(adjacent_value.dump(),
            R"({"engine":{"kind":"remote","value":{"endpoint":"","timeout_ms":0}}})");

  const TypeNode external = engine_type(tag::External{});
  EXPECT_EQ(form::default_value(external), Json::parse(R"({"engine":"local"})"));
  const auto& xe = *external.get_if<node::Struct>()->fields[0].type.get_if<node::Enum>();
  EXPECT_EQ(form::variant_default(xe.tag, xe.variants[1]),
            Json::parse(R"({"remote":{"endpoint":"","timeout_ms":0}})"));
  form::FormEntries none;
  form::collect_entries(external, stack, none);
  EXPECT_TRUE(none.choices.empty());
}

TEST(FormTest, ListsOptionsTuplesAndMaps) {
  const TypeNode type = testing::strukt(
      {testing::field("items",
                      TypeNode::list(testing::strukt({testing::field("name", testing::text())}))),
       testing::field("skip", testing::text(), true),
       testing::field("maybe", TypeNode::option(testing::u32())),
       testing::field("pair", node::Tuple{{testing::text(), node::Bool{}}}),
       testing::field("map", TypeNode::map(engine_type(tag::Internal{"t"})))});
  EXPECT_EQ(form::default_value(type).dump(),
            R"({"items":[],"map":{},"maybe":0,"pair":["",false]})");
  form::FormPath stack;
  form::FormEntries entries;
  form::collect_entries(type, stack, entries);
  EXPECT_TRUE(entries.choices.empty());
  ASSERT_EQ(entries.lists.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<form::ItemSegment>(entries.lists[0].path.back()));
  Json value = form::default_value(type);
  const auto& items_field = type.get_if<node::Struct>()->fields[0];
  const auto& name_field = entries.lists[0].item->get_if<node::Struct>()->fields[0];
  auto slot = form::values_from_json(
      value, {form::FieldSegment{&items_field}, form::ItemSegment{entries.lists[0].item},
              form::FieldSegment{&name_field}});
  ASSERT_TRUE(slot.has_value());
  EXPECT_EQ(value["items"].dump(), R"([{"name":""}])");
  Json wrong = Json::array();
  EXPECT_EQ(form::values_from_json(wrong, {form::FieldSegment{&items_field}}).error(),
            "a choice is built of objects");
  Json not_a_list = {{"items", 3}};
  EXPECT_EQ(form::values_from_json(not_a_list, {form::FieldSegment{&items_field},
                                                form::ItemSegment{entries.lists[0].item}})
                .error(),
            "a list is built of arrays");
  EXPECT_EQ(form::flatten_entries({testing::field("a", testing::text()),
                                   testing::field("b", testing::text(), true),
                                   testing::field("c", node::Bool{})}),
            Json::parse(R"({"a":"","c":false})"));
}

TEST(FormTest, StoredContentOfAChoice) {
  const FieldNode settings_field = testing::field("settings", testing::strukt({}));
  const FieldNode provider_field = testing::field("provider", testing::strukt({}));
  const std::vector<VariantNode> variants;
  const EnumTag internal = tag::Internal{"kind"};
  const EnumTag adjacent = tag::Adjacent{"kind", "value"};
  const EnumTag external = tag::External{};
  const form::FormPath path = {form::FieldSegment{&settings_field},
                               form::FieldSegment{&provider_field}};
  EXPECT_EQ(form::apply_values({path, &internal, &variants},
                               Json::parse(R"({"settings":{"provider":{"kind":"x","key":2}}})")),
            Json::parse(R"({"key":2})"));
  EXPECT_EQ(form::apply_values({path, &adjacent, &variants},
                               Json::parse(R"({"settings":{"provider":{"kind":"x","value":5}}})")),
            Json(5));
  EXPECT_EQ(form::apply_values({path, &external, &variants},
                               Json::parse(R"({"settings":{"provider":"x"}})")),
            std::nullopt);
  EXPECT_EQ(form::apply_values({path, &internal, &variants}, Json::parse(R"({"settings":{}})")),
            std::nullopt);
  const TypeNode item = testing::text();
  EXPECT_EQ(form::apply_values({{form::ItemSegment{&item}}, &internal, &variants}, Json::array()),
            std::nullopt);

  DynamicValue dynamic = record::content_from_json(Json::parse(R"({"b":1,"a":[1.5,-2]})"));
  dynamic.as_map().push_back({"b", DynamicValue::u64((std::uint64_t{1} << 63) + 1)});
  dynamic.as_map().push_back({"nan", DynamicValue::f64(std::nan(""))});
  EXPECT_EQ(form::dynamic_to_json(dynamic).dump(),
            R"({"a":[1.5,-2],"b":9223372036854775809,"nan":null})");
}

TEST(ConfigPathTest, ReadAndWrite) {
  const Json doc = Json::parse(R"({"a":null,"s":{"kind":1}})");
  EXPECT_EQ(*(ConfigPath{{FieldStep{"a"}}}.get(doc)), Json(nullptr));
  EXPECT_EQ((ConfigPath{{FieldStep{"s"}, VariantStep{"kind", "daily", {}}}}.get(doc)), nullptr);
  EXPECT_EQ(ConfigPath{}.get(doc), &doc);

  Json written = Json::object();
  EXPECT_TRUE((ConfigPath{{FieldStep{"auth", true}, FieldStep{"token"}}}.set_text(written, "t")));
  EXPECT_EQ(written.dump(), R"({"auth":{"token":"t"}})");
  EXPECT_FALSE((ConfigPath{{FieldStep{"other"}, FieldStep{"token"}}}.set_text(written, "t")));
  EXPECT_FALSE(
      (ConfigPath{{FieldStep{"auth"}, VariantStep{"kind", "x", {}}}}.set_text(written, "t")));
  EXPECT_FALSE(ConfigPath{}.set_text(written, "t"));
  Json variant = Json::parse(R"({"p":{"kind":"remote","value":{}}})");
  EXPECT_TRUE(
      (ConfigPath{{FieldStep{"p", true}, VariantStep{"kind", "remote", "value"}, FieldStep{"key"}}}
           .set_text(variant, "k")));
  EXPECT_EQ(variant.dump(), R"({"p":{"kind":"remote","value":{"key":"k"}}})");
}

TEST(ConfigPathTest, SettingsIndex) {
  const auto secret = [](std::string name) {
    return testing::field(std::move(name), testing::text(), false, {rule::Secret{}});
  };
  const TypeNode config = testing::strukt({
      secret("api_key"),
      testing::field("accounts",
                     TypeNode::list(testing::strukt({testing::field("id", testing::text()),
                                                     testing::field("name", testing::text()),
                                                     secret("password")}))),
      testing::field("default_account", testing::text()),
      testing::field("auth",
                     testing::enumeration({testing::struct_variant("token", {secret("token")}),
                                           testing::unit_variant("none")},
                                          tag::Internal{"kind"})),
  });
  SettingsHints hints;
  hints.keyed["accounts"] = "name";
  hints.key_of["default_account"] = "accounts";
  auto index = SettingsIndex::build(config, hints, {});
  ASSERT_TRUE(index.has_value()) << index.error().to_string();
  ASSERT_EQ(index->secrets.size(), 2u);
  EXPECT_EQ(index->secrets[1].name, "auth.token.token");
  ASSERT_EQ(index->keyed_lists.size(), 1u);
  EXPECT_EQ(index->item_references[0].setting, "default_account");

  const Json doc = Json::parse(
      R"({"accounts":[{"id":"a1","name":"A"},{"id":"a2","password":"p"},{"name":"no id","password":"q"}],
          "auth":{"kind":"token"}})");
  EXPECT_EQ(index->first_present_secret(doc), "accounts.password");
  EXPECT_EQ(index->secret_names(doc),
            (std::vector<std::string>{"api_key", "auth.token.token", "accounts.a1.password",
                                      "accounts.a2.password"}));
  const auto items = index->keyed_items(doc);
  ASSERT_EQ(items.at("accounts").size(), 2u);
  EXPECT_EQ(items.at("accounts")[1].id, "a2");
  EXPECT_EQ(index->first_present_secret(Json::parse(R"({"auth":{"kind":"token","token":"x"}})")),
            "auth.token.token");

  hints.key_of["default_account"] = "teams";
  EXPECT_EQ(SettingsIndex::build(config, hints, {}).error().to_string(),
            "field 'default_account' holds an item of 'teams', which is not a keyed list of the "
            "configuration");
  const std::string parent_lists[] = {"teams"};
  EXPECT_TRUE(SettingsIndex::build(config, hints, parent_lists).has_value());
  EXPECT_EQ(SettingsIndex::build(testing::text(), {}, {}).error().to_string(),
            "a configuration is a struct whose fields are its settings");
}

DataPart data_part_of(std::string uti, std::string_view bytes) {
  return DataPart{"p", TypedData{std::move(uti), InlineBytes(bytes.begin(), bytes.end())}, {}};
}

std::string read_paths(DataPart p) {
  auto r = payload::file_paths(std::move(p));
  if (!r) return r.error().message;
  std::string out;
  for (const auto& path : *r) out += "[" + path + "]";
  return out;
}

TEST(DataPartTest, ReadsLinksPathsHtmlAndImages) {
  const std::string link = "https://example.com/a";
  for (const std::string& text :
       {" " + link + " \n", "\"" + link + "\"", "{\"url\":\"" + link + "\"}"}) {
    EXPECT_EQ(payload::text_field(data_part_of("public.plain-text", text), "url"), link) << text;
  }
  EXPECT_EQ(payload::text_field(data_part_of("public.json", R"({"link":"x"})"), "url"),
            R"({"link":"x"})");
  EXPECT_EQ(
      payload::text_field(data_part_of("public.json", R"({"url":"   "})"), "url").error().message,
      "input field 'url' must be a non-empty string");
  EXPECT_EQ(payload::text_field(data_part_of("public.json", "42"), "url"), "42");

  EXPECT_EQ(read_paths(data_part_of("public.plain-text", "/a/b\r\n\r\n  /c d  \r\n")),
            "[/a/b][/c d]");
  EXPECT_EQ(read_paths(data_part_of("public.json", R"(["/a", 3])")),
            "paths entries must be strings");
  EXPECT_EQ(read_paths(data_part_of("public.json", "[]")),
            "paths must contain at least one non-empty file path");
  EXPECT_EQ(read_paths(data_part_of("public.json", R"({"path":"p"})")), "[p]");
  EXPECT_EQ(read_paths(data_part_of("public.json", R"({"paths":"s","path":"q"})")), "[q]");
  EXPECT_EQ(read_paths(data_part_of("public.json", R"(["  "])")),
            "input field 'paths' must be a non-empty string");
  EXPECT_EQ(read_paths(data_part_of("public.plain-text", " \n ")),
            "expected one or more file paths (text lines or JSON array)");

  EXPECT_EQ(payload::html_input(data_part_of("public.plain-text", "<b>")).error().message,
            "expected HTML payload, got UTI 'public.plain-text'");
  EXPECT_EQ(payload::html_input(data_part_of("public.html", "\xff")).error().message,
            "data bytes are not valid UTF-8");
  EXPECT_EQ(payload::html_input(data_part_of("public.html", "<b>")), "<b>");
  EXPECT_EQ(payload::image_input(data_part_of("public.png", "PNG"))->uti, "public.png");
  EXPECT_FALSE(payload::image_input(data_part_of("public.plain-text", "x")).has_value());

  const DataPart a = payload::text_part({'a'});
  const DataPart b = payload::html_part({'b'});
  const DataPart c = payload::image_part({"public.png", {1}});
  const auto number = [](const DataPart& p) { return std::stoull(p.id.substr(2), nullptr, 16); };
  EXPECT_EQ(a.id.size(), 18u);
  EXPECT_EQ(a.id.substr(0, 2), "p-");
  EXPECT_EQ(number(b), number(a) + 1);
  EXPECT_EQ(number(c), number(b) + 1);
  EXPECT_EQ(number(payload::from_typed_data(TypedData{"public.data", InlineBytes{}})),
            number(c) + 1);
  EXPECT_EQ(a.data.uti, "public.utf8-plain-text");
  EXPECT_EQ(b.data.uti, "public.html");
  EXPECT_TRUE(a.metadata.empty());
  EXPECT_EQ(payload::base64_bytes_schema().dump(),
            R"({"contentEncoding":"base64","type":"string"})");
}

}  // namespace
}  // namespace velmarin::plugin
