// Text that is not UTF-8 never reaches the store: SQLite would keep it, and every later read
// that loads the row would fail.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "velmarin-kit/src/db/testing/clip_database_fixture.hpp"
#include "velmarin-kit/src/docs/clip_doc.hpp"

namespace velmarin::kit::db {
namespace {

const std::string kBad = "bad\xff";

class StoredTextTest : public testing::ClipDatabaseTest {
 protected:
  static ClipRows capture() {
    ClipRows rows;
    rows.row = ClipRow{"c", 11, 22, "a,b;c", std::nullopt};
    rows.updated_at = 1000;
    rows.entry_id = "c";
    rows.preview_type = "plain_text";
    rows.device = ClipDevice{"dev", "laptop", "Desk", "M1", "os", std::nullopt};
    rows.app = ClipWindowsApp{"app.exe", "App", "Maker", std::nullopt};
    rows.site = ClipSite{"https://example.com/"};
    rows.sender = ClipSmsSender{"+100"};
    return rows;
  }
  static docs::ClipDoc doc() {
    docs::ClipDoc d;
    d.id = "D";
    d.title = "Title";
    d.revision = 1;
    d.snapshots.push_back({"B1", 5, docs::SnapshotSource::Merge, {}, {}});
    return d;
  }
  static TemplateRow template_row() {
    return TemplateRow{"T", "Greeting", "says hi", "mail", "[\"a\"]", 1, std::nullopt};
  }

  // Every table a write could touch, as one count.
  std::int64_t rows_stored() {
    std::int64_t total = 0;
    for (const char* table : {"clips", "history_index", "clip_apps", "clip_sites", "clip_devices",
                              "clip_senders", "docs", "doc_snapshots", "templates", "tombstones",
                              "search_reindex_dirty"}) {
      total += count(table);
    }
    return total;
  }
};

struct RefusedWrite {
  const char* name;
  std::function<ClipDbResult<void>(const ClipDatabase&)> write;
  const char* message;
};

template <class T>
ClipDbResult<void> drop_value(ClipDbResult<T> call) {
  auto r = co_await std::move(call);
  if (!r) co_return std::unexpected(std::move(r).error());
  co_return std::expected<void, ClipDbError>();
}

TEST_F(StoredTextTest, EveryWriteRefusesTextThatIsNotUtf8AndWritesNothing) {
  const auto save = [](auto change) {
    return [change](const ClipDatabase& db) {
      ClipRows rows = capture();
      change(rows);
      return drop_value(db.save_clip_rows(std::move(rows)));
    };
  };
  const auto save_doc = [](auto change) {
    return [change](const ClipDatabase& db) {
      docs::ClipDoc d = doc();
      ClipDevice device{"dev", "laptop", "Desk", "M1", "os", std::nullopt};
      std::optional<std::string> source = "src";
      change(d, device, source);
      return drop_value(db.save_doc_rows(d, device, source, 10, 0));
    };
  };
  const std::vector<RefusedWrite> cases = {
      {"clip id", save([](ClipRows& r) { r.row.id = kBad; }),
       "Query: the clip's id is not valid UTF-8"},
      {"entry id", save([](ClipRows& r) { r.entry_id = kBad; }),
       "Query: the clip's entry_id is not valid UTF-8"},
      {"item ids", save([](ClipRows& r) { r.row.item_ids = kBad; }),
       "Query: the clip's item_ids is not valid UTF-8"},
      {"language", save([](ClipRows& r) { r.row.source_language = kBad; }),
       "Query: the clip's source_language is not valid UTF-8"},
      {"preview type", save([](ClipRows& r) { r.preview_type = kBad; }),
       "Query: the clip's preview_type is not valid UTF-8"},
      {"source id", save([](ClipRows& r) { r.source_ids.sender = kBad; }),
       "Query: the clip's source_ids.sender is not valid UTF-8"},
      {"app", save([](ClipRows& r) { r.app = ClipWindowsApp{"a.exe", "A", "M", kBad}; }),
       "Query: the clip's app.file_description is not valid UTF-8"},
      {"site", save([](ClipRows& r) { r.site = ClipSite{kBad}; }),
       "Query: the clip's site.url is not valid UTF-8"},
      {"device", save([](ClipRows& r) { r.device->model = kBad; }),
       "Query: the clip's device.model is not valid UTF-8"},
      {"sender", save([](ClipRows& r) { r.sender = ClipEmailSender{kBad}; }),
       "Query: the clip's sender.email is not valid UTF-8"},
      {"document title",
       save_doc([](docs::ClipDoc& d, ClipDevice&, std::optional<std::string>&) { d.title = kBad; }),
       "Query: the document's title is not valid UTF-8"},
      {"document snapshot",
       save_doc([](docs::ClipDoc& d, ClipDevice&, std::optional<std::string>&) {
         d.snapshots[0].bundle_id = kBad;
       }),
       "Query: the document's snapshots.bundle_id is not valid UTF-8"},
      {"document device",
       save_doc([](docs::ClipDoc&, ClipDevice& dev, std::optional<std::string>&) { dev.id = kBad; }),
       "Query: the document's device.id is not valid UTF-8"},
      {"document source",
       save_doc([](docs::ClipDoc&, ClipDevice&, std::optional<std::string>& s) { s = kBad; }),
       "Query: the document's source_device_id is not valid UTF-8"},
      {"template insert",
       [](const ClipDatabase& db) {
         TemplateRow row = template_row();
         row.category = kBad;
         return drop_value(db.insert_template_rows(row, ClipDevice{}, 1, 0));
       },
       "Query: the template's category is not valid UTF-8"},
      {"template update",
       [](const ClipDatabase& db) {
         TemplateRow row = template_row();
         row.id = kBad;
         return drop_value(db.update_template_rows(row, ClipDevice{}, 1, 0));
       },
       "Query: the template's id is not valid UTF-8"},
      {"clip tombstones",
       [](const ClipDatabase& db) { return db.delete_clips({"ok", kBad}); },
       "Query: the tombstone's id is not valid UTF-8"},
      {"document tombstone", [](const ClipDatabase& db) { return db.delete_doc_row(kBad); },
       "Query: the tombstone's id is not valid UTF-8"},
      {"re-index mark",
       [](const ClipDatabase& db) { return drop_value(db.mark_reindex_dirty(kBad)); },
       "Query: the re-index mark's id is not valid UTF-8"},
  };
  sql("INSERT INTO history_index (id, type, created_at, updated_at) VALUES ('ok', 'clip', 1, 1)");
  const std::int64_t before = rows_stored();
  for (const RefusedWrite& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(err(c.write(*clips)), c.message);
    EXPECT_EQ(rows_stored(), before);
  }
  // The history still reads as a whole.
  HistoryPageQuery page;
  page.limit = 10;
  EXPECT_EQ(ok(clips->read_history_page(page)).size(), 1u);
}

// A row stored before the check existed can still be removed by its id.
TEST_F(StoredTextTest, RowsStoredEarlierCanStillBeRemovedById) {
  sql("INSERT INTO history_index (id, type, created_at, updated_at) VALUES (CAST(X'6261ff' AS "
      "TEXT), 'clip', 1, 1)");
  HistoryPageQuery page;
  page.limit = 10;
  EXPECT_EQ(err(clips->read_history_page(page)),
            "Database: Query: Error deserializing field 'id'");
  ok(clips->delete_history_rows({"ba\xff"}));
  EXPECT_TRUE(ok(clips->read_history_page(page)).empty());
}

}  // namespace
}  // namespace velmarin::kit::db
