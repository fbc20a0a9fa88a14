// Internally, adjacently and untagged enums, the catch-all variant and tolerant entries.

#include <gtest/gtest.h>

#include "base/record/tests/on_path.hpp"
#include "base/record/tests/records.hpp"

namespace velmarin::record::testing {
namespace {

template <class T>
T read_ok(InputPath p, std::string_view json) {
  auto r = read_on<T>(p, json);
  EXPECT_TRUE(r.has_value()) << path_name(p) << ": " << json << ": "
                             << (r ? "" : r.error().to_string());
  return r ? std::move(*r) : T{};
}

TEST(Tagged, InternallyTaggedReadsTheTagWhereverItStands) {
  for (auto p : kAllPaths) {
    EXPECT_EQ(read_ok<Trigger>(p, R"({"at_ms":5,"type":"once"})"), Trigger{Once{5}});
    EXPECT_EQ(read_ok<Trigger>(p, R"(["once",5])"), Trigger{Once{5}});
    EXPECT_EQ(read_ok<Trigger>(p, R"({"type":"every","at":{"minute":1,"hour":2},"every_ms":3})"),
              (Trigger{Every{3, TimeOfDay{2, 1}}}));
    EXPECT_EQ(read_ok<Trigger>(p, R"(["manual"])"), Trigger{Manual{}});
    // The content of a newtype case is the record's own keys beside the tag.
    EXPECT_EQ(read_ok<ContentHash>(p, R"({"hex":"ab","size":1,"kind":"computed","algo":"blake3"})"),
              (ContentHash{Computed{HashAlgo::Blake3, "ab"}}));
    EXPECT_EQ(read_ok<ContentHash>(p, R"({"kind":"unknown","hex":"ab"})"),
              ContentHash{UnknownHash{}});
    EXPECT_EQ(message_on<Trigger>(p, R"({"at_ms":5,"type":"once","x":[1,{"y":2}]})"),
              "unknown field `x`, expected `at_ms`");
    EXPECT_EQ(message_on<Trigger>(p, R"(["once",5,6])"),
              "invalid length 2, expected 1 element in sequence");
    EXPECT_EQ(message_on<ContentHash>(p, R"({"kind":"computed"})"), "missing field `algo`");
    EXPECT_EQ(message_on<ContentHash>(p, R"({"kind":"computed","algo":{"md5":null},"hex":""})"),
              "unknown variant `md5`, expected `blake3` or `sha256`");
  }
}

TEST(Tagged, AUnitVariantMayIgnoreValuesAfterItsName) {
  for (auto p : kAllPaths) {
    EXPECT_EQ(read_ok<SettingsScope>(p, R"(["global",1,2])"), SettingsScope{GlobalScope{}});
    EXPECT_EQ(read_ok<SettingsScope>(p, R"({"scope":"global","plugin":5})"),
              SettingsScope{GlobalScope{}});
    EXPECT_EQ(read_ok<SettingsScope>(p, R"(["plugin","x"])"), SettingsScope{PluginScope{"x"}});
    EXPECT_EQ(message_on<SettingsScope>(p, R"(["plugin","x","y"])"),
              "invalid length 2, expected 1 element in sequence");
    EXPECT_EQ(message_on<SettingsScope>(p, R"(["plugin"])"),
              "invalid length 0, expected struct variant SettingsScope::Plugin with 1 element");
    // Without the declaration the values are refused.
    EXPECT_EQ(message_on<ContentHash>(p, R"(["unknown",1])"),
              "invalid length 1, expected 0 elements in sequence");
  }
}

TEST(Tagged, MalformedContentAfterAKeyFailsTheRead) {
  auto r = read_text<Trigger>(R"({"type":"once","x":[1,)");
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().kind(), ErrorKind::eof);
}

TEST(Tagged, AdjacentlyTaggedHoldsContentThatComesFirst) {
  const ControlMessage end{TransferEnd{"t", 3}};
  for (auto p : kAllPaths) {
    EXPECT_EQ(
        read_ok<ControlMessage>(p, R"({"event":"end","value":{"transfer_id":"t","total":3}})"),
        end);
    EXPECT_EQ(read_ok<ControlMessage>(p, R"({"value":["t",3],"extra":[1],"event":"end"})"), end);
    EXPECT_EQ(read_ok<ControlMessage>(p, R"(["end",{"total":3,"transfer_id":"t"}])"), end);
    EXPECT_EQ(read_ok<ControlMessage>(p, R"({"event":"ping","value":null})"),
              ControlMessage{Ping{}});
    EXPECT_EQ(message_on<ControlMessage>(p, R"({"value":{"total":3},"event":"end"})"),
              "missing field `transfer_id`");
    EXPECT_EQ(message_on<ControlMessage>(p, R"(["end"])"),
              "invalid length 1, expected adjacently tagged enum ControlMessage");
    EXPECT_EQ(message_on<ControlMessage>(p, R"({"event":"start","value":{}})"),
              "unknown variant `start`, expected `end` or `ping`");
  }
  EXPECT_EQ(message_on<ControlMessage>(InputPath::text, R"({"event":"end","value":1,"value":2})"),
            "invalid type: integer `1`, expected struct TransferEnd");
  EXPECT_EQ(message_on<ControlMessage>(InputPath::text, R"({"value":1,"value":2,"event":"end"})"),
            "duplicate field `value`");
}

TEST(Tagged, UntaggedTakesTheFirstFormThatReads) {
  for (auto p : kAllPaths) {
    EXPECT_EQ(read_ok<StorageCompat>(p, R"({"in_memory":[1]})"),
              StorageCompat{ClipDataStorage{InMemory{{1}}}});
    EXPECT_EQ(read_ok<StorageCompat>(p, R"({"data":[1],"note":"x"})"),
              StorageCompat{LegacyData{{1}}});
    EXPECT_EQ(read_ok<StorageCompat>(p, R"([[2]])"), StorageCompat{LegacyData{{2}}});
  }
}

TEST(Tagged, CatchAllVariantKeepsAnyOtherName) {
  for (auto p : kAllPaths) {
    EXPECT_EQ(read_ok<ReleaseStatus>(p, R"("withdrawn")"), ReleaseStatus{Withdrawn{}});
    EXPECT_EQ(read_ok<ReleaseStatus>(p, R"("Withdrawn")"), ReleaseStatus{OtherStatus{"Withdrawn"}});
    EXPECT_EQ(read_ok<ReleaseStatus>(p, R"("paused")"), ReleaseStatus{OtherStatus{"paused"}});
    EXPECT_EQ(message_on<ReleaseStatus>(p, R"({"paused":null})"),
              "unknown variant `paused`, expected `active` or `withdrawn`");
  }
}

TEST(Tagged, MaybeKeepsABadEntryAsItCame) {
  for (auto p : {InputPath::text, InputPath::buffered}) {
    const auto notes = read_ok<Notes>(
        p,
        R"({"title":"T","highlights":[{"title":"a"},{"icon":null,"title":"b"},["i","c",null],7]})");
    ASSERT_EQ(notes.highlights.size(), 4u);
    ASSERT_TRUE(notes.highlights[0].valid());
    EXPECT_EQ(notes.highlights[0].get()->title, "a");
    EXPECT_FALSE(notes.highlights[1].valid());
    EXPECT_EQ(notes.highlights[1].raw()->dump(), R"({"icon":null,"title":"b"})");
    EXPECT_TRUE(notes.highlights[2].valid());
    EXPECT_EQ(*notes.highlights[3].raw(), 7);
  }
  // A list that is not a list fails the record that holds it.
  EXPECT_EQ(message_on<Notes>(InputPath::text, R"({"title":"T","highlights":null})"),
            "invalid type: null, expected a sequence");
}

}  // namespace
}  // namespace velmarin::record::testing
