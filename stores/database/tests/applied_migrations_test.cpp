#include "stores/database/applied_migrations.hpp"

#include <gtest/gtest.h>

#include "stores/database/testing/schema_probe.hpp"

namespace velmarin::database {
namespace {

TEST(NewestRecordedVersion, IsTheGreatestRecordedVersionOrNothing) {
  auto conn = testing::open_or_fail(base::testing::unique_temp_path("applied").string());
  ASSERT_TRUE(conn);

  auto missing = newest_recorded_version(*conn);
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().message, "no such table: __rivet_schema_migrations");

  ASSERT_TRUE(conn->execute_batch(
      "CREATE TABLE __rivet_schema_migrations (version VARCHAR(50) PRIMARY KEY NOT NULL, run_on "
      "TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP)"));
  EXPECT_EQ(newest_recorded_version(*conn), std::nullopt);

  ASSERT_TRUE(conn->execute_batch(
      "INSERT INTO __rivet_schema_migrations (version) VALUES ('20241024044050'), "
      "('20240321081919')"));
  EXPECT_EQ(newest_recorded_version(*conn), "20241024044050");
}

}  // namespace
}  // namespace velmarin::database
