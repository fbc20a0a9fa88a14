#include "velmarin-kit/src/db/statements/templates.hpp"

#include <gtest/gtest.h>

#include "velmarin-kit/src/db/statements/retention.hpp"
#include "velmarin-kit/src/db/statements/tags.hpp"
#include "velmarin-kit/src/db/testing/clips_db_fixture.hpp"

namespace velmarin::kit::db {
namespace {

using testing::ClipsDb;
using Lines = std::vector<std::string>;

class Templates : public ClipsDb {
 protected:
  void SetUp() override {
    ClipsDb::SetUp();
    exec("INSERT INTO clip_devices VALUES ('dev', 'n', 'm', 'o', 't')");
    exec("INSERT INTO clip_devices VALUES ('dev2', 'n', 'm', 'o', 't')");
  }
};

TEST_F(Templates, InsertLeavesAbsentColumnsNull) {
  const TemplateRow bare{"t1", {}, {}, {}, {}, 4, {}};
  trace();
  EXPECT_EQ(insert_template_row(*conn_, bare).value(), bare);
  EXPECT_EQ(traced("INSERT"), Lines{"INSERT INTO `templates` (`id`, `revision`) VALUES (?, ?)"});
  auto dup = insert_template_row(*conn_, bare);
  ASSERT_FALSE(dup);
  EXPECT_EQ(dup.error().constraint, database::ConstraintKind::Unique);
}

TEST_F(Templates, UpdateWritesTheRevisionAndPresentValuesOnly) {
  ASSERT_TRUE(insert_template_row(*conn_, TemplateRow{"t", "Name", "Desc", "Cat", "[]", 1, "dev"}));
  // Only the content changed: no text field, yet the new revision is recorded.
  auto content_only = update_template_row(*conn_, TemplateRow{"t", {}, {}, {}, {}, 2, {}});
  ASSERT_TRUE(content_only) << content_only.error().to_string();
  EXPECT_EQ(*content_only, (TemplateRow{"t", "Name", "Desc", "Cat", "[]", 2, "dev"}));

  trace();
  auto tags_only = update_template_row(*conn_, TemplateRow{"t", {}, {}, {}, R"(["a"])", 3, "dev2"});
  EXPECT_EQ(tags_only.value(), (TemplateRow{"t", "Name", "Desc", "Cat", R"(["a"])", 3, "dev2"}));
  EXPECT_EQ(traced("UPDATE"), Lines{"UPDATE `templates` SET `tags` = ?, `revision` = ?, "
                                    "`device_id` = ? WHERE (`templates`.`id` = ?)"});

  EXPECT_EQ(
      update_template_row(*conn_, TemplateRow{"none", {}, {}, {}, {}, 1, {}}).error().to_string(),
      "Record not found");
}

TEST_F(Templates, ReadAndDeleteByIdAreNoErrorsForMissingIds) {
  ASSERT_TRUE(insert_template_row(*conn_, TemplateRow{"t", "N", {}, {}, {}, 1, {}}));
  EXPECT_EQ(read_template_row(*conn_, "t").value()->name, "N");
  EXPECT_EQ(read_template_row(*conn_, "x").value(), std::nullopt);
  EXPECT_EQ(get_template_row(*conn_, "x").error().to_string(), "Record not found");
  EXPECT_EQ(delete_template_row(*conn_, "x").value(), 0);
  EXPECT_EQ(delete_template_row(*conn_, "t").value(), 1);
}

TEST_F(Templates, TagListingsSkipNullAndTheEmptyList) {
  exec(R"(INSERT INTO docs (id, tags) VALUES ('d0', NULL), ('d1', '[]'), ('d2', '["a"]'),
          ('d3', '[ ]'))");
  exec(R"(INSERT INTO templates (id, tags) VALUES ('t0', NULL), ('t1', '["b","c"]'))");
  EXPECT_EQ(doc_tag_lists(*conn_).value().size(), 2u);
  EXPECT_EQ(count_docs_with_tags(*conn_).value(), 2);
  EXPECT_EQ(template_tag_lists(*conn_).value(), Lines{R"(["b","c"])"});
  EXPECT_EQ(count_templates_with_tags(*conn_).value(), 1);
}

TEST_F(ClipsDb, RetentionPolicyKeepsTheLastRunAcrossSaves) {
  EXPECT_EQ(read_retention_policy(*conn_).value(), std::nullopt);
  EXPECT_EQ(read_retention_last_executed(*conn_).value(), std::nullopt);
  EXPECT_EQ(set_retention_last_executed(*conn_, 5).value(), 0);
  ASSERT_TRUE(save_retention_policy(*conn_, R"({"days":7})", 100));
  EXPECT_EQ(read_retention_last_executed(*conn_).value(),
            std::optional<std::optional<std::int64_t>>(std::optional<std::int64_t>()));
  EXPECT_EQ(set_retention_last_executed(*conn_, 200).value(), 1);
  ASSERT_TRUE(save_retention_policy(*conn_, R"({"days":9})", 300));
  EXPECT_EQ(read_retention_policy(*conn_).value(), (RetentionPolicyRow{R"({"days":9})", 200}));
  EXPECT_EQ(one("SELECT count(*) FROM retention_policy"), "1");
}

}  // namespace
}  // namespace velmarin::kit::db
