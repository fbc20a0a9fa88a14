// One table per family of failure texts, each case run on the paths where it applies.

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "base/record/tests/on_path.hpp"
#include "base/record/tests/records.hpp"

namespace velmarin::record::testing {
namespace {

struct Case {
  const char* input;
  std::function<std::string(InputPath, std::string_view)> read;
  const char* message;
  std::vector<InputPath> paths = {InputPath::text, InputPath::buffered, InputPath::tree};
};

template <class T>
auto as() {
  return [](InputPath p, std::string_view json) { return message_on<T>(p, json); };
}

void run(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    for (auto p : c.paths) {
      EXPECT_EQ(c.read(p, c.input), c.message) << path_name(p) << ": " << c.input;
    }
  }
}

const std::vector<InputPath> kNotTree = {InputPath::text, InputPath::buffered};

TEST(Messages, MissingField) {
  run({
      {R"({"at_ms":1,"command":"install"})", as<LinkRecord>(), "missing field `result`"},
      // The first absent field in declaration order is named, whatever the key order.
      {R"({"result":"off"})", as<LinkRecord>(), "missing field `at_ms`"},
      {R"({})", as<RecentFunction>(), "missing field `program`"},
      {R"({"program":"p","function":"f","uti":"u"})", as<RecentFunction>(), "ok"},
      // An optional field reads absent or null as no value; a required one does not take null.
      {R"({"at_ms":1,"command":"install","result":"off","sender":null})", as<LinkRecord>(), "ok"},
      {R"({"program":null,"function":"f","uti":"u"})", as<RecentFunction>(),
       "invalid type: null, expected a string"},
      {R"({"type":"once"})", as<Trigger>(), "missing field `at_ms`"},
      {R"({"at_ms":5})", as<Trigger>(), "missing field `type`"},
      {R"({"value":{"transfer_id":"t","total":1}})", as<ControlMessage>(), "missing field `event`"},
      {R"({"event":"end"})", as<ControlMessage>(), "missing field `value`"},
      {R"({"event":"ping"})", as<ControlMessage>(), "ok"},
  });
}

TEST(Messages, DuplicateField) {
  // Only JSON text and buffered values can repeat a key; a value tree keeps the last.
  run({
      {R"({"hour":1,"minute":2,"hour":1})", as<TimeOfDay>(), "duplicate field `hour`", kNotTree},
      {R"({"hour":1,"minute":2,"hour":1})", as<TimeOfDay>(), "ok", {InputPath::tree}},
      {R"({"type":"once","at_ms":1,"type":"once"})", as<Trigger>(), "duplicate field `type`",
       kNotTree},
      {R"({"type":"once","at_ms":1,"at_ms":2})", as<Trigger>(), "duplicate field `at_ms`",
       kNotTree},
      {R"({"event":"ping","event":"ping"})", as<ControlMessage>(), "duplicate field `event`",
       kNotTree},
      // A repeated key the record does not have is skipped like any unknown key.
      {R"({"hour":1,"x":1,"x":2,"minute":0})", as<RecentFunction>(), "missing field `program`",
       kNotTree},
  });
}

TEST(Messages, UnknownField) {
  run({
      {R"({"hour":1,"minute":2,"second":3})", as<TimeOfDay>(),
       "unknown field `second`, expected `hour` or `minute`"},
      {R"({"type":"once","at_ms":1,"zone":"x"})", as<Trigger>(),
       "unknown field `zone`, expected `at_ms`"},
      {R"({"type":"every","every_ms":1,"repeat":{}})", as<Trigger>(),
       "unknown field `repeat`, expected `every_ms` or `at`"},
      // Records that skip unknown keys skip them whatever their value.
      {R"({"x":{"a":[1,{"b":null}]},"at_ms":1,"command":"install","result":"off"})",
       as<LinkRecord>(), "ok"},
      // Keys are compared exactly, with case.
      {R"({"Hour":1,"minute":2})", as<TimeOfDay>(),
       "unknown field `Hour`, expected `hour` or `minute`"},
      // Unit variants of an internally tagged enum ignore the other keys.
      {R"({"type":"manual","whatever":1})", as<Trigger>(), "ok"},
  });
}

TEST(Messages, UnknownVariantListsFollowTheNumberOfNames) {
  run({
      {R"("Clipboard")", as<CaptureSource>(), "unknown variant `Clipboard`, expected `clipboard`"},
      {R"("md5")", as<HashAlgo>(), "unknown variant `md5`, expected `blake3` or `sha256`"},
      {R"("middle")", as<Side>(),
       "unknown variant `middle`, expected one of `both`, `left`, `right`"},
      {R"({"MACOS":{"info":["a","b","c"]}})", as<ClipApp>(),
       "unknown variant `MACOS`, expected one of `MacOS`, `macOS`, `macos`, `Windows`, "
       "`windows`"},
      {R"({"Basic":null})", as<WebToken>(),
       "unknown variant `Basic`, expected one of `anonymous`, `basic`, `named`"},
      {R"({"type":"yearly"})", as<Trigger>(),
       "unknown variant `yearly`, expected one of `once`, `every`, `manual`"},
      {R"({"kind":"computed","algo":"md5","hex":""})", as<ContentHash>(),
       "unknown variant `md5`, expected `blake3` or `sha256`"},
  });
}

TEST(Messages, InvalidTypeNamesWhatWasFoundAndWhatWasExpected) {
  run({
      {R"({"program":5,"function":"f","uti":"u"})", as<RecentFunction>(),
       "invalid type: integer `5`, expected a string"},
      {R"({"program":-5,"function":"f","uti":"u"})", as<RecentFunction>(),
       "invalid type: integer `-5`, expected a string"},
      {R"({"program":true,"function":"f","uti":"u"})", as<RecentFunction>(),
       "invalid type: boolean `true`, expected a string"},
      {R"({"program":[],"function":"f","uti":"u"})", as<RecentFunction>(),
       "invalid type: sequence, expected a string"},
      {R"({"program":"p","function":"f","uti":"u","kinds":{}})", as<RecentFunction>(),
       "invalid type: map, expected a sequence"},
      {R"({"u64":"5"})", as<Numbers>(), R"(invalid type: string "5", expected u64)"},
      {R"({"u64":1.5})", as<Numbers>(), "invalid type: floating point `1.5`, expected u64"},
      {R"({"u8":1e2})", as<Numbers>(), "invalid type: floating point `100.0`, expected u8"},
      {R"({"i64":1.0})", as<Numbers>(), "invalid type: floating point `1.0`, expected i64"},
      {R"({"u64":18446744073709551616})", as<Numbers>(),
       "invalid type: floating point `1.8446744073709552e19`, expected u64"},
      {R"({"f64":"1"})", as<Numbers>(), R"(invalid type: string "1", expected f64)"},
      {R"({"width":"1"})", as<Cell>(), R"(invalid type: string "1", expected f32)"},
      {R"({"index":1.5})", as<Cell>(), "invalid type: floating point `1.5`, expected usize"},
      {R"({"index":null})", as<Cell>(), "invalid type: null, expected usize"},
      {R"({"flag":1})", as<Numbers>(), "invalid type: integer `1`, expected a boolean"},
      {R"({"ch":3})", as<Numbers>(), "invalid type: integer `3`, expected a character"},
      {R"(5)", as<LinkRecord>(), "invalid type: integer `5`, expected struct LinkRecord"},
      {R"("x")", as<LinkRecord>(), R"(invalid type: string "x", expected struct LinkRecord)"},
      {R"(null)", as<LinkRecord>(), "invalid type: null, expected struct LinkRecord"},
      {R"(5)", as<Trigger>(), "invalid type: integer `5`, expected internally tagged enum Trigger"},
      {R"({"type":true})", as<Trigger>(),
       "invalid type: boolean `true`, expected variant identifier"},
      {R"("end")", as<ControlMessage>(),
       R"(invalid type: string "end", expected adjacently tagged enum ControlMessage)"},
      {R"({"quick_input":{}})",
       as<LinkCommand>(),
       "invalid type: map, expected unit",
       {InputPath::text, InputPath::tree}},
      {R"({"quick_input":1})", as<LinkCommand>(), "invalid type: integer `1`, expected unit"},
      {R"(5)",
       as<WebToken>(),
       "invalid type: integer `5`, expected string or map",
       {InputPath::buffered, InputPath::tree}},
      {R"({"icon":{"in_memory":[1]},"info":["a","b","c"]})",
       as<ClipApp>(),
       "invalid value: map, expected map with a single key",
       {InputPath::buffered, InputPath::tree}},
      // A bare name of a variant that needs content.
      {R"("macos")", as<ClipApp>(), "invalid type: unit variant, expected struct variant"},
      {R"("named")", as<WebToken>(), "invalid type: unit variant, expected newtype variant"},
      {R"({"anonymous":{}})",
       as<WebToken>(),
       "invalid type: map, expected unit",
       {InputPath::tree}},
  });
}

TEST(Messages, InvalidValueForIntegersOutOfRangeOrOfTheWrongSign) {
  run({
      {R"({"u8":300})", as<Numbers>(), "invalid value: integer `300`, expected u8"},
      {R"({"u8":256})", as<Numbers>(), "invalid value: integer `256`, expected u8"},
      {R"({"u16":65536})", as<Numbers>(), "invalid value: integer `65536`, expected u16"},
      {R"({"u32":4294967296})", as<Numbers>(), "invalid value: integer `4294967296`, expected u32"},
      {R"({"u64":-1})", as<Numbers>(), "invalid value: integer `-1`, expected u64"},
      {R"({"i32":2147483648})", as<Numbers>(), "invalid value: integer `2147483648`, expected i32"},
      {R"({"i64":9223372036854775808})", as<Numbers>(),
       "invalid value: integer `9223372036854775808`, expected i64"},
      {R"({"index":-1})", as<Cell>(), "invalid value: integer `-1`, expected usize"},
      // A float member takes any number within its range, and refuses what would be infinite.
      {R"({"width":3.4028235e38,"index":18446744073709551615})", as<Cell>(), "ok"},
      {R"({"width":-3.4028236e38})", as<Cell>(),
       "invalid value: floating point `-3.4028236e38`, expected f32"},
      {R"({"width":1e300})", as<Cell>(), "invalid value: floating point `1e300`, expected f32"},
      {R"({"ch":"ab"})", as<Numbers>(), R"(invalid value: string "ab", expected a character)"},
      {R"({"ch":""})", as<Numbers>(), R"(invalid value: string "", expected a character)"},
      // The limits themselves read.
      {R"({"u8":255,"u16":65535,"u32":4294967295,"u64":18446744073709551615,)"
       R"("i32":-2147483648,"i64":-9223372036854775808,"ch":"é"})",
       as<Numbers>(), "ok"},
      {R"({"anonymous":null,"basic":null})",
       as<WebToken>(),
       "invalid value: map, expected map with a single key",
       {InputPath::buffered, InputPath::tree}},
      {R"({})",
       as<WebToken>(),
       "invalid value: map, expected map with a single key",
       {InputPath::buffered, InputPath::tree}},
      {R"({"type":4})",
       as<Trigger>(),
       "invalid value: integer `4`, expected variant index 0 <= i < 3",
       {InputPath::buffered}},
  });
}

TEST(Messages, InvalidLengthOfArrays) {
  run({
      {R"(["id",{"unix":{"inner":"/a"}}])", as<ClipFileRef>(),
       "invalid length 2, expected struct ClipFileRef with 4 elements"},
      {R"([])", as<TimeOfDay>(), "invalid length 0, expected struct TimeOfDay with 2 elements"},
      {R"({"unix":[]})", as<OsPath>(),
       "invalid length 0, expected struct variant OsPath::Unix with 1 element", kNotTree},
      {R"({"type":"every"})", as<Trigger>(), "missing field `every_ms`"},
      {R"(["every"])", as<Trigger>(),
       "invalid length 0, expected struct variant Trigger::Every with 2 elements"},
      {R"([])", as<Trigger>(), "invalid length 0, expected internally tagged enum Trigger"},
      // A unit variant has no fields to follow its name.
      {R"(["manual",1,2])", as<Trigger>(), "invalid length 2, expected 0 elements in sequence"},
      // An optional field without a default must still be present in the array form.
      {R"([17,"install","opened"])", as<LinkRecord>(),
       "invalid length 3, expected struct LinkRecord with 4 elements"},
      {R"([17,"install","opened",null])", as<LinkRecord>(), "ok"},
      // Trailing defaulted fields may be left off.
      {R"(["p","f","u"])", as<RecentFunction>(), "ok"},
      {R"(["p","f"])", as<RecentFunction>(),
       "invalid length 2, expected struct RecentFunction with 4 elements"},
      // A defaulted field the array ended before counts: the length named is the position of
      // the first field that has no value.
      {R"(["both",[]])", as<ItemFilter>(),
       "invalid length 3, expected struct ItemFilter with 6 elements"},
      {R"(["both"])", as<ItemFilter>(),
       "invalid length 1, expected struct ItemFilter with 6 elements"},
      {R"(["both",[],"app",null,null])", as<ItemFilter>(),
       "invalid length 5, expected struct ItemFilter with 6 elements"},
      {R"(["both",[],"any",null,null,true])", as<ItemFilter>(), "ok"},
      {R"({"kind":"computed","hex":"00"})", as<ContentHash>(), "missing field `algo`"},
      {R"(["x_cha_cha20_poly1305",[1,2,3]])", as<Encryption>(),
       "invalid length 3, expected an array of length 16"},
      // The length is tested as each element is reached: an earlier wrong element comes first.
      {R"([1,"f"])", as<RecentFunction>(), "invalid type: integer `1`, expected a string"},
  });
}

TEST(Messages, ArrayTooLongIsWordedByPath) {
  constexpr const char* five = R"(["id",{"unix":{"inner":"/a"}},"file",1,2])";
  EXPECT_EQ(message_on<ClipFileRef>(InputPath::tree, five),
            "invalid length 5, expected fewer elements in array");
  EXPECT_EQ(message_on<ClipFileRef>(InputPath::buffered, five),
            "invalid length 5, expected 4 elements in sequence");
  EXPECT_EQ(message_on<ClipFileRef>(InputPath::text, five), "trailing characters");
  EXPECT_EQ(message_on<TimeOfDay>(InputPath::buffered, "[1,2,3]"),
            "invalid length 3, expected 2 elements in sequence");
  EXPECT_EQ(message_on<OsPath>(InputPath::buffered, R"({"unix":["/a","/b"]})"),
            "invalid length 2, expected 1 element in sequence");

  // Inside the content of an internally tagged enum the buffered wording holds on every path.
  constexpr const char* long_prefix = R"({"mode":"x_cha_cha20_poly1305","nonce_prefix":)"
                                      R"([0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16]})";
  for (auto p : kAllPaths) {
    EXPECT_EQ(message_on<Encryption>(p, long_prefix),
              "invalid length 17, expected 16 elements in sequence")
        << path_name(p);
  }
}

TEST(Messages, UntaggedEnumHidesTheInnerFailures) {
  run({
      {R"({"in_memory":[1,2]})", as<StorageCompat>(), "ok"},
      {R"({"data":[1,2]})", as<StorageCompat>(), "ok"},
      {R"({"data":[256]})", as<StorageCompat>(),
       "data did not match any variant of untagged enum ClipDataStorageCompat"},
      {R"(7)", as<StorageCompat>(),
       "data did not match any variant of untagged enum ClipDataStorageCompat"},
  });
}

TEST(Messages, ErrorsFromTextCarryTheirPosition) {
  struct PosCase {
    const char* input;
    const char* text;
  };
  const PosCase cases[] = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {R"({"hour":1,"minute":2} x)", "trailing characters at line 1 column 23"},
      {"{\n  \"hour\": 1,\n  \"minute\": 300\n}",
       "invalid value: integer `300`, expected u8 at line 3 column 15"},
      {R"({"hour":1})", "missing field `minute` at line 1 column 10"},
      {R"({"hour":1,"hour":2})", "duplicate field `hour` at line 1 column 17"},
      {R"({"hour" 1})", "expected `:` at line 1 column 9"},
      {R"({"hour":1,})", "trailing comma at line 1 column 11"},
  };
  for (const auto& c : cases) {
    auto r = read_text<TimeOfDay>(c.input);
    ASSERT_FALSE(r.has_value()) << c.input;
    EXPECT_EQ(r.error().to_string(), c.text) << c.input;
  }
  // Buffered values and value trees have no position.
  auto r = read_value<TimeOfDay>(nlohmann::json::parse(R"({"hour":1})"));
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().to_string(), "missing field `minute`");
}

}  // namespace
}  // namespace velmarin::record::testing
