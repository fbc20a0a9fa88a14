#include "stores/collections/revision.hpp"

#include <gtest/gtest.h>

namespace velmarin::collections::v2 {
namespace {

struct ReadCase {
  const char* text;
  Revision expected;
};

class RevisionReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(RevisionReadTest, ReadsTheStoredForms) {
  auto read = deserialize_revision(GetParam().text);
  ASSERT_TRUE(read.has_value()) << read.error();
  EXPECT_EQ(*read, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, RevisionReadTest,
    ::testing::Values(
        ReadCase{R"({"kind":"logical","epoch":1,"counter":2,"replica_id":"r"})",
                 LogicalRevision{1, 2, "r"}},
        ReadCase{R"( {"counter":2,"replica_id":"r","extra":{"x":[1]},"epoch":1,"kind":"logical"} )",
                 LogicalRevision{1, 2, "r"}},
        ReadCase{R"({"kind":"legacy","updated_at":-3,"version":7,"canonical_payload":"[\"a\"]"})",
                 LegacyRevision{-3, 7, R"(["a"])"}},
        ReadCase{R"(["logical",-5,9223372036854775807,"r"])",
                 LogicalRevision{-5, 9223372036854775807, "r"}},
        ReadCase{R"(["legacy",1,2,""])", LegacyRevision{1, 2, ""}}));

TEST(RevisionRead, RefusesEverythingElseWithTheReadersMessage) {
  for (const char* text :
       {R"({"kind":"logical","epoch":1,"counter":2})",  // missing
        R"({"kind":"logical","epoch":1,"counter":2,"replica_id":"a","replica_id":"b"})",
        R"({"kind":"logical","kind":"logical","epoch":1,"counter":2,"replica_id":"a"})",
        R"({"kind":"Logical","epoch":1,"counter":2,"replica_id":"a"})",    // case
        R"({"epoch":1,"counter":2,"replica_id":"a"})",                     // no tag
        R"({"kind":"logical","epoch":1.0,"counter":2,"replica_id":"a"})",  // fraction
        R"({"kind":"logical","epoch":1e3,"counter":2,"replica_id":"a"})",  // exponent
        R"({"kind":"logical","epoch":9223372036854775808,"counter":2,"replica_id":"a"})",
        R"({"kind":"logical","epoch":1,"counter":2,"replica_id":5})", R"(["logical",1,2])",
        R"(["logical",1,2,"r","extra"])", R"("logical")",
        R"({"kind":"logical","epoch":1,"counter":2,"replica_id":"a"} x)", "", "{"}) {
    auto read = deserialize_revision(text);
    ASSERT_FALSE(read.has_value()) << text;
    EXPECT_FALSE(read.error().empty()) << text;
  }
  EXPECT_EQ(deserialize_revision(R"({"kind":"logical","epoch":1,"counter":2})").error(),
            "missing field `replica_id` at line 1 column 40");
}

TEST(RevisionWrite, WritesTheKindFirstAndTheFieldsInOrder) {
  EXPECT_EQ(serialize_revision(LogicalRevision{1, 2, "r\"\\\n"}),
            R"({"kind":"logical","epoch":1,"counter":2,"replica_id":"r\"\\\n"})");
  EXPECT_EQ(serialize_revision(LegacyRevision{-1, 0, "p"}),
            R"({"kind":"legacy","updated_at":-1,"version":0,"canonical_payload":"p"})");
  const Revision written = LogicalRevision{3, 4, "abc"};
  EXPECT_EQ(deserialize_revision(serialize_revision(written).value()), written);
}

}  // namespace
}  // namespace velmarin::collections::v2
