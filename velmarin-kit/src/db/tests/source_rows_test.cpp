#include "velmarin-kit/src/db/statements/source_rows.hpp"

#include <gtest/gtest.h>

#include "velmarin-kit/src/db/statements/source_ids.hpp"
#include "velmarin-kit/src/db/testing/clips_db_fixture.hpp"

namespace velmarin::kit::db {
namespace {

using testing::ClipsDb;
using Lines = std::vector<std::string>;

class SourceRows : public ClipsDb {};

struct AppCase {
  const char* name;
  ClipApp app;
  std::string column;
  std::string json;
};

TEST_F(SourceRows, EachPlatformWritesItsCompactJsonInItsOwnColumn) {
  const std::vector<AppCase> cases{
      {"macos", ClipMacOSApp{"Notes", "com.x.notes", "mac-1"}, "macos",
       R"({"name":"Notes","bundle_id":"com.x.notes"})"},
      {"windows", ClipWindowsApp{"win-1", "Editor", "Maker \"Q\"", "Text editor"}, "windows",
       R"({"product_name":"Editor","company_name":"Maker \"Q\"","file_description":"Text editor"})"},
      {"windows_no_description", ClipWindowsApp{"win-2", "Tool", "Co", std::nullopt}, "windows",
       R"({"product_name":"Tool","company_name":"Co","file_description":null})"},
      {"linux", ClipLinuxApp{"Term", "lin-1", "org.term"}, "linux",
       R"({"name":"Term","app_id":"org.term"})"},
      {"android", ClipAndroidApp{"Chat", "and-1", "com.chat"}, "android",
       R"({"name":"Chat","package_name":"com.chat"})"},
      {"ios", ClipIOSApp{"Mail\u00e9", "com.mail", "ios-1"}, "ios",
       "{\"name\":\"Mail\u00e9\",\"bundle_id\":\"com.mail\"}"},
  };
  trace();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(upsert_clip_app(*conn_, c.app));
    const std::string id = clip_app_identifier(c.app);
    EXPECT_EQ(one("SELECT " + c.column + " FROM clip_apps WHERE id = '" + id + "'"), c.json);
    EXPECT_EQ(one("SELECT (macos IS NOT NULL) + (windows IS NOT NULL) + (linux IS NOT NULL) + "
                  "(android IS NOT NULL) + (ios IS NOT NULL) FROM clip_apps WHERE id = '" +
                  id + "'"),
              "1");
  }
  EXPECT_EQ(traced("INSERT").front(), "INSERT INTO `clip_apps` (`id`, `macos`) VALUES (?, ?)");
  EXPECT_EQ(traced("SELECT").front(),
            "SELECT EXISTS (SELECT `clip_apps`.`id`, `clip_apps`.`macos`, `clip_apps`.`windows`, "
            "`clip_apps`.`linux`, `clip_apps`.`android`, `clip_apps`.`ios` FROM `clip_apps` WHERE "
            "(`clip_apps`.`id` = ?))");
}

// Names come from other programs: quotes, backslashes, control characters and any script must
// reach the column as escaped, valid JSON, everything else byte for byte.
TEST(ClipAppColumn, TextIsEscapedAsJsonAndOtherwiseKept) {
  const std::vector<AppCase> cases{
      {"quote_backslash_controls", ClipLinuxApp{"a\"b\\c\b\f\n\r\t", "lin", "id\x01\x1f\x7f"},
       "linux",
       R"({"name":"a\"b\\c\b\f\n\r\t","app_id":"id\u0001\u001f)"
       "\x7f\"}"},
      {"non_ascii",
       ClipWindowsApp{"w", "\xe7\xb7\xa8\xe9\x9b\x86", "", "\xf0\x9f\x93\x8b \xc3\xa9"}, "windows",
       "{\"product_name\":\"\xe7\xb7\xa8\xe9\x9b\x86\",\"company_name\":\"\","
       "\"file_description\":\"\xf0\x9f\x93\x8b \xc3\xa9\"}"},
      {"slash_and_empty", ClipAndroidApp{"", "and", "a/b</c>"}, "android",
       R"({"name":"","package_name":"a/b</c>"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto column = clip_app_column(c.app);
    ASSERT_TRUE(column);
    EXPECT_EQ(column->column, c.column);
    EXPECT_EQ(column->json, c.json);
  }
}

TEST_F(SourceRows, AnExistingRowIsNeverChanged) {
  ASSERT_TRUE(upsert_clip_app(*conn_, ClipMacOSApp{"First", "b", "app"}));
  ASSERT_TRUE(upsert_clip_app(*conn_, ClipMacOSApp{"Renamed", "b", "app"}));
  EXPECT_EQ(rows("SELECT macos FROM clip_apps"), Lines{R"({"name":"First","bundle_id":"b"})"});

  ASSERT_TRUE(upsert_clip_device(*conn_, ClipDevice{"d1", "desktop", "Desk", "M1", "win", {}}));
  ASSERT_TRUE(upsert_clip_device(*conn_, ClipDevice{"d1", "laptop", "Other", "M2", "mac", {}}));
  EXPECT_EQ(rows("SELECT id, name, model, os, type FROM clip_devices"),
            Lines{"d1|Desk|M1|win|desktop"});
}

TEST_F(SourceRows, SitesAreKeyedByTheUnchangedUrl) {
  ASSERT_TRUE(upsert_clip_site(*conn_, ClipSite{"https://a.example/x"}));
  ASSERT_TRUE(upsert_clip_site(*conn_, ClipSite{"https://a.example/x/"}));
  ASSERT_TRUE(upsert_clip_site(*conn_, ClipSite{"https://a.example/x"}));
  EXPECT_EQ(rows("SELECT url FROM clip_sites ORDER BY url"),
            (Lines{"https://a.example/x", "https://a.example/x/"}));
  EXPECT_EQ(one("SELECT id FROM clip_sites WHERE url = 'https://a.example/x'"),
            site_id(ClipSite{"https://a.example/x"}));
}

TEST_F(SourceRows, SendersKeepTheirTextAndShareTheNormalisedId) {
  ASSERT_TRUE(upsert_clip_sender(*conn_, ClipSender{ClipEmailSender{" Bob@Example.com"}}));
  ASSERT_TRUE(upsert_clip_sender(*conn_, ClipSender{ClipEmailSender{"bob@example.COM\t"}}));
  ASSERT_TRUE(upsert_clip_sender(*conn_, ClipSender{ClipSmsSender{"+1 555 0100"}}));
  EXPECT_EQ(rows("SELECT type, phone, email FROM clip_senders ORDER BY type"),
            (Lines{"1|+1 555 0100|NULL", "2|NULL| Bob@Example.com"}));
  EXPECT_EQ(one("SELECT id FROM clip_senders WHERE type = 2"), *email_sender_id("bob@example.com"));
}

TEST_F(SourceRows, DeviceWithoutIdWritesNothing) {
  trace();
  ASSERT_TRUE(upsert_clip_device(*conn_, ClipDevice{"", "desktop", "Desk", "M", "os", {}}));
  EXPECT_TRUE(traced_.empty());
  EXPECT_EQ(one("SELECT count(*) FROM clip_devices"), "0");
}

TEST_F(SourceRows, FindClipDeviceSeesTheTransactionsOwnInsert) {
  exec("BEGIN IMMEDIATE");
  EXPECT_EQ(find_clip_device(*conn_, "d1"), false);
  ASSERT_TRUE(upsert_clip_device(*conn_, ClipDevice{"d1", "t", "n", "m", "o", {}}));
  EXPECT_EQ(find_clip_device(*conn_, "d1"), true);
  exec("COMMIT");
}

TEST_F(SourceRows, AFailedSourceRollsBackTheSourcesBeforeIt) {
  force_failure("clip_sites", "INSERT");
  exec("BEGIN IMMEDIATE");
  ASSERT_TRUE(upsert_clip_app(*conn_, ClipLinuxApp{"n", "app", "a"}));
  auto site = upsert_clip_site(*conn_, ClipSite{"https://x"});
  ASSERT_FALSE(site);
  EXPECT_EQ(site.error().to_string(), "forced failure");
  exec("ROLLBACK");
  EXPECT_EQ(one("SELECT count(*) FROM clip_apps"), "0");
}

TEST_F(SourceRows, BadTextIsRefusedAndNothingIsWritten) {
  const std::string bad = "\xc3\x28";
  EXPECT_EQ(upsert_clip_site(*conn_, ClipSite{"https://x/" + bad}).error().to_string(),
            "site URL is not valid UTF-8");
  EXPECT_EQ(upsert_clip_app(*conn_, ClipMacOSApp{bad, "b", "app"}).error().to_string(),
            "application text is not valid UTF-8");
  EXPECT_EQ(upsert_clip_device(*conn_, ClipDevice{"d", "t", bad, "m", "o", {}}).error().to_string(),
            "device text is not valid UTF-8");
  EXPECT_EQ(upsert_clip_sender(*conn_, ClipSender{ClipSmsSender{bad}}).error().to_string(),
            "sender text is not valid UTF-8");

  // Text beyond what the store accepts fails with SQLite's own error.
  sqlite3_limit(conn_->handle(), SQLITE_LIMIT_LENGTH, 1000);
  auto big = upsert_clip_site(*conn_, ClipSite{std::string(5000, 'u')});
  ASSERT_FALSE(big);
  EXPECT_EQ(big.error().sqlite_code, SQLITE_TOOBIG);

  EXPECT_EQ(one("SELECT (SELECT count(*) FROM clip_sites) + (SELECT count(*) FROM clip_apps) + "
                "(SELECT count(*) FROM clip_devices) + (SELECT count(*) FROM clip_senders)"),
            "0");
}

}  // namespace
}  // namespace velmarin::kit::db
