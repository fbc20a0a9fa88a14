// Where the three input paths differ, and the readers that take values over.

#include <functional>
#include <utility>

#include <gtest/gtest.h>

#include "base/record/tests/on_path.hpp"
#include "base/record/tests/records.hpp"

namespace velmarin::record::testing {
namespace {

TEST(Paths, UnitVariantBodyAcceptsAnEmptyObjectOnlyWhenBuffered) {
  for (auto p : kAllPaths) {
    EXPECT_EQ(message_on<LinkCommand>(p, R"({"install":null})"), "ok") << path_name(p);
  }
  EXPECT_EQ(message_on<LinkCommand>(InputPath::buffered, R"({"install":{}})"), "ok");
  EXPECT_EQ(message_on<LinkCommand>(InputPath::text, R"({"install":{}})"),
            "invalid type: map, expected unit");
  EXPECT_EQ(message_on<LinkCommand>(InputPath::tree, R"({"install":{}})"),
            "invalid type: map, expected unit");
  EXPECT_EQ(message_on<LinkCommand>(InputPath::buffered, R"({"install":{"a":1}})"),
            "invalid type: map, expected unit");
}

TEST(Paths, TreeVisitsKeysInByteOrder) {
  // Both values are wrong: the tree names the key that sorts first, the other paths the key
  // that comes first in the text.
  constexpr const char* both_wrong = R"({"username":1,"password":2})";
  EXPECT_EQ(message_on<BasicAuth>(InputPath::tree, both_wrong),
            "invalid type: integer `2`, expected a string");
  EXPECT_EQ(message_on<BasicAuth>(InputPath::text, both_wrong),
            "invalid type: integer `1`, expected a string");
  EXPECT_EQ(message_on<BasicAuth>(InputPath::buffered, both_wrong),
            "invalid type: integer `1`, expected a string");
  // A repeated key keeps its last value in the tree.
  auto r = read_on<BasicAuth>(InputPath::tree, R"({"username":"a","password":"p","username":"b"})");
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->username, "b");
}

TEST(Paths, BytesThatAreNotUtf8AreShownWithReplacementCharacters) {
  // JSON text refuses such bytes, but a value tree or buffered value built in code can hold
  // them; a message naming them must still be text that can be sent on as JSON.
  struct Case {
    nlohmann::json value;
    std::function<std::string(const Content&)> buffered;
    std::function<std::string(const nlohmann::json&)> tree;
    const char* message;
  };
  auto msg = [](const auto& r) { return r ? std::string("ok") : r.error().message(); };
  auto on = [&]<class T>(tag<T>) {
    return std::pair{std::function<std::string(const Content&)>(
                         [=](const Content& c) { return msg(read_buffered<T>(c)); }),
                     std::function<std::string(const nlohmann::json&)>(
                         [=](const nlohmann::json& j) { return msg(read_value<T>(j)); })};
  };
  const auto [time_b, time_t] = on(tag<TimeOfDay>{});
  const auto [command_b, command_t] = on(tag<LinkCommand>{});
  const auto [numbers_b, numbers_t] = on(tag<Numbers>{});
  const Case cases[] = {
      {{{"hour", 1}, {"minute", 2}, {"s\xff", 3}},
       time_b,
       time_t,
       "unknown field `s\uFFFD`, expected `hour` or `minute`"},
      {"quick\xc3", command_b, command_t,
       "unknown variant `quick\uFFFD`, expected one of `quick_input`, `quick_action`, "
       "`settings`, `install`, `unknown`"},
      {{{"u64", "5\xed\xa0\x80"}},
       numbers_b,
       numbers_t,
       "invalid type: string \"5\uFFFD\uFFFD\uFFFD\", expected u64"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.tree(c.value), c.message) << "tree";
    EXPECT_EQ(c.buffered(content_from_json(c.value)), c.message) << "buffered";
    EXPECT_NO_THROW((void)nlohmann::json(c.tree(c.value)).dump());
  }
}

TEST(Paths, BodiesOfExternallyTaggedStructVariants) {
  // A body of the wrong kind names the variant only when read from text.
  EXPECT_EQ(message_on<ClipApp>(InputPath::text, R"({"macos":5})"),
            "invalid type: integer `5`, expected struct variant ClipApp::MacOS");
  EXPECT_EQ(message_on<ClipApp>(InputPath::buffered, R"({"macos":5})"),
            "invalid type: integer `5`, expected struct variant");
  EXPECT_EQ(message_on<ClipApp>(InputPath::tree, R"({"macos":null})"),
            "invalid type: null, expected struct variant");
  // The array form of a body is read from text and buffered values, never from a tree.
  constexpr const char* array_body = R"({"macOS":[["Finder","com.x","finder"],null]})";
  EXPECT_EQ(message_on<ClipApp>(InputPath::text, array_body), "ok");
  EXPECT_EQ(message_on<ClipApp>(InputPath::buffered, array_body), "ok");
  EXPECT_EQ(message_on<ClipApp>(InputPath::tree, array_body),
            "invalid type: sequence, expected struct variant");
  // Records inside the body still accept arrays on the tree path.
  EXPECT_EQ(message_on<ClipApp>(InputPath::tree, R"({"macOS":{"info":["Finder","com.x","f"]}})"),
            "ok");
  EXPECT_EQ(message_on<ClipApp>(InputPath::text, R"({"MacOS":{"info":["Finder","com.x"]}})"),
            "invalid length 2, expected struct ClipMacOSApp with 3 elements");
  EXPECT_EQ(message_on<ClipApp>(InputPath::text, R"({"macos":[]})"),
            "invalid length 0, expected struct variant ClipApp::MacOS with 2 elements");
}

TEST(Paths, VariantIndexAsTagOnlyInBufferedValues) {
  constexpr const char* by_index = R"({"type":1,"every_ms":5})";
  auto r = read_on<Trigger>(InputPath::buffered, by_index);
  ASSERT_TRUE(r.has_value()) << r.error().to_string();
  EXPECT_EQ(*r, (Trigger{Every{5, std::nullopt}}));
  EXPECT_EQ(message_on<Trigger>(InputPath::text, by_index),
            "invalid type: integer `1`, expected variant identifier");
  EXPECT_EQ(message_on<Trigger>(InputPath::tree, by_index),
            "invalid type: integer `1`, expected variant identifier");
  EXPECT_EQ(message_on<Trigger>(InputPath::buffered, R"({"type":-1})"),
            "invalid type: integer `-1`, expected variant identifier");
}

TEST(Paths, ReadersTakingTheValueMoveStringsAndBytesOut) {
  nlohmann::json tree = nlohmann::json::parse(R"({"program":"prog","function":"f","uti":"u"})");
  auto copied = read_value<RecentFunction>(tree);
  ASSERT_TRUE(copied.has_value());
  EXPECT_EQ(tree["program"], "prog");
  auto taken = read_value<RecentFunction>(std::move(tree));
  ASSERT_TRUE(taken.has_value());
  EXPECT_EQ(*taken, *copied);
  EXPECT_EQ(tree["program"], "");  // NOLINT(bugprone-use-after-move): moved out by design

  Content content = buffer(R"({"program":"prog","function":"f","uti":"u"})");
  auto from_copy = read_buffered<RecentFunction>(content);
  ASSERT_TRUE(from_copy.has_value());
  EXPECT_EQ(content.as_map()[0].value.as_string(), "prog");
  auto from_taken = read_buffered<RecentFunction>(std::move(content));
  ASSERT_TRUE(from_taken.has_value());
  EXPECT_EQ(from_taken->program, "prog");
}

TEST(Paths, ByteArraysOnEveryPath) {
  for (auto p : kAllPaths) {
    auto r = read_on<ClipDataStorage>(p, R"({"in_memory":[0, 1,255 ,7]})");
    ASSERT_TRUE(r.has_value()) << path_name(p) << ": " << r.error().to_string();
    EXPECT_EQ(std::get<InMemory>(*r).bytes, (std::vector<std::uint8_t>{0, 1, 255, 7}));
    const std::pair<const char*, const char*> bad[] = {
        {R"({"in_memory":[256]})", "invalid value: integer `256`, expected u8"},
        {R"({"in_memory":[-1]})", "invalid value: integer `-1`, expected u8"},
        {R"({"in_memory":[1.5]})", "invalid type: floating point `1.5`, expected u8"},
        {R"({"in_memory":[1e0]})", "invalid type: floating point `1.0`, expected u8"},
        {R"({"in_memory":["1"]})", R"(invalid type: string "1", expected u8)"},
        {R"({"in_memory":"0102"})", R"(invalid type: string "0102", expected a sequence)"},
    };
    for (const auto& [input, message] : bad)
      EXPECT_EQ(message_on<ClipDataStorage>(p, input), message);
  }
  EXPECT_EQ(message_on<ClipDataStorage>(InputPath::text, R"({"in_memory":[007]})"),
            "invalid number");
}

}  // namespace
}  // namespace velmarin::record::testing
