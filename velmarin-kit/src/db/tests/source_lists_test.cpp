#include "velmarin-kit/src/db/statements/source_lists.hpp"

#include <gtest/gtest.h>

#include "velmarin-kit/src/db/schema/rows.hpp"
#include "velmarin-kit/src/db/testing/clips_db_fixture.hpp"

namespace velmarin::kit::db {
namespace {

using Texts = std::vector<std::string>;

class SourceLists : public testing::ClipsDb {};

TEST_F(SourceLists, EmptyTablesGiveEmptyLists) {
  auto devices = list_clip_devices(*conn_);
  ASSERT_TRUE(devices.has_value()) << devices.error().to_string();
  EXPECT_TRUE(devices->empty());
  auto apps = list_clip_apps(*conn_);
  ASSERT_TRUE(apps.has_value()) << apps.error().to_string();
  EXPECT_TRUE(apps->empty());
}

TEST_F(SourceLists, EveryStoredSourceComesBackWithItsColumns) {
  exec(
      "INSERT INTO clip_devices (id, name, model, os, type) VALUES "
      "('d1', 'Desk', 'M1', 'windows', 'desktop'), ('d2', 'Phone', 'X', 'android', 'phone')");
  exec("INSERT INTO clip_apps (id, windows) VALUES ('w', '{\"product_name\":\"Editor\"}')");
  exec("INSERT INTO clip_apps (id, macos, ios) VALUES ('m', '{\"name\":\"Notes\"}', '{}')");
  trace();

  auto devices = list_clip_devices(*conn_);
  ASSERT_TRUE(devices.has_value()) << devices.error().to_string();
  EXPECT_EQ(*devices, (std::vector<velmarin::kit::db::ClipDeviceRow>{
                          {"d1", "Desk", "M1", "windows", "desktop"},
                          {"d2", "Phone", "X", "android", "phone"}}));
  auto apps = list_clip_apps(*conn_);
  ASSERT_TRUE(apps.has_value()) << apps.error().to_string();
  ASSERT_EQ(apps->size(), 2u);
  const auto& windows = apps->at(0).id == "w" ? apps->at(0) : apps->at(1);
  const auto& mac = apps->at(0).id == "m" ? apps->at(0) : apps->at(1);
  EXPECT_EQ(windows,
            (velmarin::kit::db::ClipAppRow{"w", std::nullopt, R"({"product_name":"Editor"})",
                                           std::nullopt, std::nullopt, std::nullopt}));
  EXPECT_EQ(mac, (velmarin::kit::db::ClipAppRow{"m", R"({"name":"Notes"})", std::nullopt,
                                                std::nullopt, std::nullopt, "{}"}));

  EXPECT_EQ(traced("SELECT"),
            (Texts{"SELECT `clip_devices`.`id`, `clip_devices`.`name`, `clip_devices`.`model`, "
                   "`clip_devices`.`os`, `clip_devices`.`type` FROM `clip_devices`",
                   "SELECT `clip_apps`.`id`, `clip_apps`.`macos`, `clip_apps`.`windows`, "
                   "`clip_apps`.`linux`, `clip_apps`.`android`, `clip_apps`.`ios` FROM "
                   "`clip_apps`"}));
}

}  // namespace
}  // namespace velmarin::kit::db
