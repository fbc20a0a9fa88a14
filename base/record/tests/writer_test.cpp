// Writing: compact and pretty layouts, string escapes, numbers, skip rules, byte arrays and
// the chunked sink; and round trips of records that use every feature.

#include <string>

#include <gtest/gtest.h>

#include "base/record/tests/on_path.hpp"
#include "base/record/tests/records.hpp"

namespace velmarin::record::testing {
namespace {

template <class T>
std::string text_of(const T& v, Style style = Style::compact) {
  auto r = write_text(v, style);
  EXPECT_TRUE(r.has_value());
  return r ? *r : std::string();
}

TEST(Writer, CompactKeepsDeclarationOrderAndWritesAbsentOptionalsAsNull) {
  EXPECT_EQ(text_of(LinkRecord{17, LinkCommand::Install, LinkResult::Opened, std::nullopt}),
            R"({"at_ms":17,"command":"install","result":"opened","sender":null})");
  EXPECT_EQ(text_of(RecentFunction{"p", "f", "u", {}}),
            R"({"program":"p","function":"f","uti":"u","kinds":[]})");
  EXPECT_EQ(text_of(ClipApp{WindowsApp{{"Word", "Contoso", std::nullopt, "word"}, std::nullopt}}),
            R"({"windows":{"info":{"product_name":"Word","company_name":"Contoso",)"
            R"("file_description":null,"identifier":"word"},"icon":null}})");
  EXPECT_EQ(text_of(WebToken{Anonymous{}}), R"("anonymous")");
  EXPECT_EQ(text_of(WebToken{Named{"Europe/Oslo"}}), R"({"named":"Europe/Oslo"})");
  EXPECT_EQ(text_of(ReleaseStatus{OtherStatus{"paused"}}), R"("paused")");
}

TEST(Writer, TaggedFormsWriteTheTagFirst) {
  EXPECT_EQ(text_of(Trigger{Every{60000, TimeOfDay{9, 30}}}),
            R"({"type":"every","every_ms":60000,"at":{"hour":9,"minute":30}})");
  EXPECT_EQ(text_of(Trigger{Manual{}}), R"({"type":"manual"})");
  EXPECT_EQ(text_of(ContentHash{Computed{HashAlgo::Sha256, "ab"}}),
            R"({"kind":"computed","algo":"sha256","hex":"ab"})");
  EXPECT_EQ(text_of(ControlMessage{TransferEnd{"t1", 9}}),
            R"({"event":"end","value":{"transfer_id":"t1","total":9}})");
  EXPECT_EQ(text_of(ControlMessage{Ping{}}), R"({"event":"ping"})");
}

TEST(Writer, SkipRulesLeaveKeysOut) {
  Settings s;
  const auto text = text_of(s);
  EXPECT_EQ(text.find("echo_guard_enabled"), std::string::npos);
  EXPECT_EQ(text.find("quick_input_edge_panel_ratio"), std::string::npos);
  s.echo_guard = false;
  s.ratio = 0.35;
  const auto with = text_of(s);
  EXPECT_NE(with.find(R"("echo_guard_enabled":false)"), std::string::npos);
  EXPECT_NE(with.find(R"("quick_input_edge_panel_ratio":0.35)"), std::string::npos);
}

TEST(Writer, StringsEscapeOnlyQuotesBackslashesAndControlCharacters) {
  EXPECT_EQ(text_of(std::string("a\"b\\c\b\f\n\r\t\x01\x1f\x7f é 中 /")),
            "\"a\\\"b\\\\c\\b\\f\\n\\r\\t\\u0001\\u001f\x7f é 中 /\"");
  // Text that is not UTF-8 cannot be written as JSON; each bad sequence becomes U+FFFD.
  EXPECT_EQ(text_of(std::string("a\xff")), "\"a\xEF\xBF\xBD\"");
}

TEST(Writer, NumbersAreExactAndNonFiniteFloatsAreNull) {
  Numbers n;
  n.u64 = 18446744073709551615ull;
  n.i64 = -9223372036854775807 - 1;
  n.f64 = 0.1;
  n.ch = U'中';
  EXPECT_EQ(text_of(n), R"({"u8":0,"u16":0,"u32":0,"u64":18446744073709551615,"i32":0,)"
                        R"("i64":-9223372036854775808,"f64":0.1,"ch":"中","flag":false})");
  EXPECT_EQ(text_of(1e21), "1e21");
  // A 32-bit float is written with the shortest digits of the float itself.
  EXPECT_EQ(text_of(Cell{0.1f, 7}), R"({"width":0.1,"index":7})");
  EXPECT_EQ(text_of(std::numeric_limits<float>::max()), "3.4028235e38");
  EXPECT_EQ(text_of(std::numeric_limits<float>::infinity()), "null");
  EXPECT_EQ(text_of(std::numeric_limits<double>::infinity()), "null");
  EXPECT_EQ(text_of(std::numeric_limits<double>::quiet_NaN()), "null");
}

TEST(Writer, PrettyIndentsByTwoAndWritesEmptiesInline) {
  Notes notes{"Title", {}, Active{}};
  EXPECT_EQ(text_of(notes, Style::pretty),
            "{\n  \"title\": \"Title\",\n  \"highlights\": [],\n  \"status\": \"active\"\n}");
  Settings s;
  s.sources = {"clipboard"};
  s.links = {LinkRecord{1, LinkCommand::Settings, LinkResult::Off, "me"}};
  EXPECT_EQ(text_of(s, Style::pretty),
            "{\n"
            "  \"appearance_preference\": \"system\",\n"
            "  \"source_enabled\": [\n"
            "    \"clipboard\"\n"
            "  ],\n"
            "  \"quick_copy_overrides\": {},\n"
            "  \"copy_sound\": true,\n"
            "  \"long_press_threshold_ms\": 500,\n"
            "  \"quick_action_double_tap_side\": \"left\",\n"
            "  \"link_records\": [\n"
            "    {\n"
            "      \"at_ms\": 1,\n"
            "      \"command\": \"settings\",\n"
            "      \"result\": \"off\",\n"
            "      \"sender\": \"me\"\n"
            "    }\n"
            "  ],\n"
            "  \"mcp_port\": 47380\n"
            "}");
}

TEST(Writer, ByteArraysAreNumberLists) {
  InMemory m{{0, 9, 10, 99, 100, 255}};
  EXPECT_EQ(text_of(ClipDataStorage{m}), R"({"in_memory":[0,9,10,99,100,255]})");
  EXPECT_EQ(text_of(ClipDataStorage{InMemory{}}), R"({"in_memory":[]})");
  EXPECT_EQ(text_of(std::vector<std::uint8_t>{1, 2}, Style::pretty), "[\n  1,\n  2\n]");

  // Long arrays, every byte three digits wide and all values mixed, across the writer's slices.
  for (const bool widest : {true, false}) {
    std::vector<std::uint8_t> bytes(70001);
    std::string expected = "[";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      bytes[i] = widest ? 255 : static_cast<std::uint8_t>(i * 7);
      if (i > 0) expected += ',';
      expected += std::to_string(bytes[i]);
    }
    expected += ']';
    EXPECT_EQ(text_of(bytes), expected);
  }
}

TEST(Writer, CollectionsWriteInTheirOwnOrder) {
  IconSet icons{{{128, "b"}, {16, "a"}, {1024, "c"}}, {Side::Right, Side::Both}};
  EXPECT_EQ(text_of(icons), R"({"png":{"16":"a","128":"b","1024":"c"},"sides":["both","right"]})");
  for (auto p : kAllPaths) {
    EXPECT_EQ(message_on<IconSet>(p, R"({"png":{"16":"a","x":"b"}})"),
              R"(invalid type: string "x", expected u32)");
    EXPECT_EQ(message_on<IconSet>(p, R"({"png":{"016":"a"}})"),
              R"(invalid type: string "016", expected u32)");
    auto r = read_on<IconSet>(p, R"({"sides":["left","both","left"],"png":{"16":"a","16":"b"}})");
    ASSERT_TRUE(r.has_value()) << path_name(p);
    EXPECT_EQ(*r, (IconSet{{{16, "b"}}, {Side::Both, Side::Left}}));
  }
}

TEST(Writer, ASinkReceivesLargeOutputInChunks) {
  InMemory big;
  big.bytes.resize(300000);
  for (std::size_t i = 0; i < big.bytes.size(); ++i) big.bytes[i] = static_cast<std::uint8_t>(i);
  const ClipDataStorage value{big};

  std::string joined;
  int chunks = 0;
  auto r = write_to(
      [&](std::string_view chunk) -> Result<void> {
        joined += chunk;
        ++chunks;
        return {};
      },
      value);
  ASSERT_TRUE(r.has_value());
  EXPECT_GT(chunks, 1);
  EXPECT_EQ(joined, text_of(value));

  // A failing sink stops the write and its error comes back.
  auto failed = write_to(
      [](std::string_view) -> Result<void> {
        return std::unexpected(Error(ErrorKind::io, "disk full"));
      },
      value);
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error().message(), "disk full");
}

TEST(Writer, AValueWritersOwnFailureIsHandedBackUnchanged) {
  auto r = write_text(std::filesystem::path("/tmp/\xff"));
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().message(), "path contains invalid UTF-8 characters");
  EXPECT_EQ(write_text(std::filesystem::path("/tmp/é")).value(), "\"/tmp/é\"");
}

template <class T>
void expect_round_trip(const T& value) {
  for (auto style : {Style::compact, Style::pretty}) {
    const auto text = text_of(value, style);
    for (auto p : kAllPaths) {
      auto back = read_on<T>(p, text);
      ASSERT_TRUE(back.has_value()) << path_name(p) << ": " << back.error().to_string() << "\n"
                                    << text;
      EXPECT_EQ(*back, value) << path_name(p) << "\n" << text;
    }
  }
}

TEST(Writer, RecordsReadBackEqualOnEveryPath) {
  expect_round_trip(LinkRecord{17, LinkCommand::Unknown, LinkResult::Invalid, "sender \"x\"\n"});
  expect_round_trip(RecentFunction{"p", "f", "public.text", {"a", "b", "a"}});
  const ClipFileRef ref{"id", UnixPath{"/a/é"}, FileType::Symlink, 18446744073709551615ull};
  expect_round_trip(ClipApp{MacOSApp{{"Finder", "com.x", "finder"}, ClipDataStorage{OnDisk{ref}}}});
  expect_round_trip(ClipApp{
      WindowsApp{{"Word", "Contoso", "Editor", "word"}, ClipDataStorage{InMemory{{1, 2, 255}}}}});
  expect_round_trip(Trigger{Once{1700000000000}});
  expect_round_trip(Trigger{Every{1, std::nullopt}});
  expect_round_trip(
      Encryption{EncryptedWith{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 255}}});
  expect_round_trip(ContentHash{Computed{HashAlgo::Blake3, "00ff"}});
  expect_round_trip(ControlMessage{TransferEnd{"t", 5}});
  expect_round_trip(StorageCompat{ClipDataStorage{InMemory{{7}}}});
  expect_round_trip(WebToken{Basic{{"user", "pass"}}});
  Numbers n{255,  65535,         4294967295u, 18446744073709551615ull, -2147483647 - 1, -1,
            -0.5, U'\U0001F600', true};
  expect_round_trip(n);
  for (float w : {0.1f, -1.5e-7f, 16777216.0f, std::numeric_limits<float>::max(),
                  std::numeric_limits<float>::denorm_min()})
    expect_round_trip(Cell{w, 18446744073709551615ull});
  Settings s;
  s.appearance = Appearance::Dark;
  s.sources = {"clipboard", "drag"};
  s.overrides = {{"dev-1", true}, {"dev-2", false}};
  s.echo_guard = true;
  s.ratio = 0.35;
  s.quiet_from = TimeOfDay{22, 0};
  s.links = {LinkRecord{1, LinkCommand::Install, LinkResult::Opened, std::nullopt}};
  expect_round_trip(s);
  Notes notes{"T", {}, OtherStatus{"paused"}};
  notes.highlights.push_back(Maybe<Highlight>{Highlight{"", "h", std::vector<std::string>{"win"}}});
  notes.highlights.push_back(Maybe<Highlight>{nlohmann::ordered_json{{"z", 1}, {"a", nullptr}}});
  // The raw entry keeps its member order on the ordered paths; a value tree sorts it.
  for (auto p : {InputPath::text, InputPath::buffered}) {
    auto back = read_on<Notes>(p, text_of(notes));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, notes);
  }
}

}  // namespace
}  // namespace velmarin::record::testing
