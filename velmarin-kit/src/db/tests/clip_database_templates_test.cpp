#include <gtest/gtest.h>

#include <string>

#include "velmarin-kit/src/db/testing/clip_database_fixture.hpp"

namespace velmarin::kit::db {
namespace {

class TemplatesTest : public testing::ClipDatabaseTest {
 protected:
  static TemplateRow row(std::int64_t revision) {
    return TemplateRow{"T", "Greeting", "says hi", "mail", "[\"a\"]", revision, "dev"};
  }
  static ClipDevice device() { return ClipDevice{"dev", "laptop", "Desk", "M1", "os", {}}; }
  std::string entry_of(const std::string& id) {
    return text(
        "SELECT type || '|' || created_at || '|' || updated_at || '|' || byte_size || "
        "'|' || sync_intent FROM history_index WHERE id = '" +
        id + "'");
  }
};

TEST_F(TemplatesTest, InsertWritesRowAndWholeEntryKeepingStoredSizeAndIntent) {
  sql("INSERT INTO history_index (id, type, created_at, updated_at, byte_size, sync_intent) "
      "VALUES ('T', 'clip', 1, 1, 700, 1)");
  const std::string now = std::to_string(clock->unix_millis());
  EXPECT_EQ(ok(clips->insert_template_rows(row(1), device(), 50, 0)), row(1));
  EXPECT_EQ(entry_of("T"), "template|" + now + "|" + now + "|700|1");
  EXPECT_EQ(ok(clips->read_templates("T")),
            (TemplateInfoRow{"T", "Greeting", "says hi", "mail", "[\"a\"]", 1}));
  EXPECT_EQ(ok(clips->read_templates("nobody")), std::nullopt);
}

TEST_F(TemplatesTest, InsertOfAnExistingIdFailsAndWritesNothing) {
  ok(clips->insert_template_rows(row(1), ClipDevice{}, 0, 0));
  const std::string failure = err(clips->insert_template_rows(row(2), device(), 0, 0));
  EXPECT_NE(failure.find("UNIQUE constraint failed: templates.id"), std::string::npos) << failure;
  EXPECT_EQ(count("clip_devices"), 0);
  EXPECT_EQ(text("SELECT coalesce(device_id, 'NULL') FROM templates"), "NULL");
}

TEST_F(TemplatesTest, UpdateSetsTheEntryColumnsAsGiven) {
  ok(clips->insert_template_rows(row(1), device(), 50, 1));
  clock->advance(std::chrono::milliseconds(3));
  // A content-only change: nothing but the revision is present.
  TemplateRow content_only{"T", {}, {}, {}, {}, 2, {}};
  const TemplateRow stored = ok(clips->update_template_rows(content_only, device(), 80, 0));
  EXPECT_EQ(stored.revision, 2);
  EXPECT_EQ(stored.name, "Greeting");
  EXPECT_EQ(stored.device_id, "dev");
  const std::string now = std::to_string(clock->unix_millis());
  EXPECT_EQ(text("SELECT updated_at || '|' || byte_size || '|' || sync_intent FROM "
                 "history_index WHERE id = 'T'"),
            now + "|80|0");
}

TEST_F(TemplatesTest, UpdateWithoutEntryCreatesNoneAndWithoutRowFails) {
  sql("INSERT INTO templates (id, revision) VALUES ('T', 1)");
  ok(clips->update_template_rows(row(5), ClipDevice{}, 1, 1));
  EXPECT_EQ(count("history_index"), 0);
  EXPECT_EQ(text("SELECT revision || '|' || coalesce(device_id, 'NULL') FROM templates"), "5|NULL");

  TemplateRow missing;
  missing.id = "missing";
  EXPECT_EQ(err(clips->update_template_rows(missing, device(), 1, 1)),
            "Database: Query: Record not found");
  EXPECT_EQ(count("clip_devices"), 0);
}

}  // namespace
}  // namespace velmarin::kit::db
