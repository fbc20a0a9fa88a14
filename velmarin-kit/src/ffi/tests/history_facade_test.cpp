#include "velmarin-kit/src/ffi/history_facade.hpp"

#include <gtest/gtest.h>

#include <boost/asio/post.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <thread>

#include "base/async_mutex.hpp"
#include "base/task.hpp"
#include "clipboard/clipboard/identities.hpp"
#include "clipboard/clipboard/read.hpp"
#include "clipboard/clipboard_sys/access.hpp"
#include "clipboard/clipboard_sys/watcher.hpp"
#include "standin/win32/testing.hpp"
#include "velmarin-kit/src/ffi/mutation_lock.hpp"

namespace velmarin::kit::ffi {
namespace {

namespace asio = boost::asio;
using namespace std::chrono_literals;

// A history store that records what it does and can be held at the start of a store.
class FakeHistory : public HistoryOps {
 public:
  std::vector<std::string> log;
  base::AsyncMutex gate;
  bool panic_next = false;

  Result<HistoryItem> store_clip(ClipInput input) override {
    const auto& content = std::get<ContentClipInput>(input).content;
    const std::string id = clipboard::content_id(content);
    log.push_back("begin " + id.substr(0, 4));
    auto pass = co_await gate.lock();
    if (std::exchange(panic_next, false)) throw std::runtime_error("store failed");
    log.push_back("end " + id.substr(0, 4));
    HistoryItem item;
    item.id = id;
    co_return item;
  }
  Result<StoredClip> get_clip(std::string id) override {
    co_return std::unexpected(KitError::Unknown{"No clip available (not found or template): " + id});
  }
  Result<std::vector<HistoryItem>> get_items(std::vector<std::string> ids) override {
    std::vector<HistoryItem> items;
    for (auto& id : ids) {
      HistoryItem item;
      item.id = id;
      items.push_back(item);
    }
    co_return items;
  }
  Result<std::uint64_t> import_cloud_clip(std::vector<CloudFile> files) override { co_return files.size(); }
  Result<std::optional<ClipDocSummary>> load_doc_summary(std::string) override { co_return std::nullopt; }
  Result<ClipDoc> load_doc(std::string id) override {
    ClipDoc doc;
    doc.id = id;
    co_return doc;
  }
  Result<void> delete_clip_rows(std::vector<std::string> ids) override {
    log.push_back("delete " + ids.at(0));
    co_return std::expected<void, KitError>{};
  }
};

class FakeCollections : public CollectionOps {
 public:
  std::vector<std::string> calls;
  Result<FolderSnapshot> load_collection_snapshot(bool) override { co_return FolderSnapshot{{"f1"}}; }
  Result<void> move_folder_relative(std::string folder, std::string anchor, FolderPosition position) override {
    calls.push_back("move " + folder + (position == FolderPosition::Before ? " before " : " after ") + anchor);
    if (folder == anchor) co_return std::unexpected(KitError::InvalidArgument{"folder and anchor must differ"});
    co_return std::expected<void, KitError>{};
  }
  Result<void> move_folder_item(std::string item, std::string anchor, FolderPosition) override {
    calls.push_back("item " + item + " " + anchor);
    co_return std::expected<void, KitError>{};
  }
  void invalidate_caches() override { calls.push_back("invalidate"); }
};

class FacadeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    handle_->history = history_;
    handle_->collections = collections_;
  }
  template <class T>
  T run(asio::awaitable<T> body) {
    return base::block_on(rt_, std::move(body)).value();
  }
  base::Runtime rt_{base::RuntimeOptions{.workers = 2}};
  KitHandle handle_ = std::make_shared<KitState>();
  std::shared_ptr<FakeHistory> history_ = std::make_shared<FakeHistory>();
  std::shared_ptr<FakeCollections> collections_ = std::make_shared<FakeCollections>();
};

TEST_F(FacadeTest, AddClipStoresOneAtATime) {
  auto log = run([](KitHandle h, std::shared_ptr<FakeHistory> history) -> asio::awaitable<std::vector<std::string>> {
    auto ex = co_await asio::this_coro::executor;
    auto held = co_await history->gate.lock();
    auto first = base::spawn(ex, add_clip(h, text_clip_input("one")));
    auto second = base::spawn(ex, add_clip(h, text_clip_input("two")));
    while (history->log.empty()) co_await asio::post(ex, asio::use_awaitable);
    for (int i = 0; i < 50; ++i) co_await asio::post(ex, asio::use_awaitable);
    held.unlock();
    EXPECT_TRUE((co_await first.join()).value());
    EXPECT_TRUE((co_await second.join()).value());
    co_return history->log;
  }(handle_, history_));
  ASSERT_EQ(log.size(), 4u);
  // The second store begins only after the first has ended.
  EXPECT_TRUE(log[0].starts_with("begin"));
  EXPECT_TRUE(log[1].starts_with("end"));
  EXPECT_TRUE(log[2].starts_with("begin"));
  EXPECT_TRUE(log[3].starts_with("end"));
}

TEST_F(FacadeTest, AnAbandonedAddClipKeepsTheLockUntilItsStoreEnds) {
  auto log = run([](KitHandle h, std::shared_ptr<FakeHistory> history) -> asio::awaitable<std::vector<std::string>> {
    auto ex = co_await asio::this_coro::executor;
    auto held = co_await history->gate.lock();
    auto first = base::spawn(ex, add_clip(h, text_clip_input("one")));
    while (history->log.empty()) co_await asio::post(ex, asio::use_awaitable);
    first.abort();  // the caller gives up while its store is held
    EXPECT_FALSE(co_await first.join());
    auto second = base::spawn(ex, add_clip(h, text_clip_input("two")));
    for (int i = 0; i < 50; ++i) co_await asio::post(ex, asio::use_awaitable);
    EXPECT_EQ(history->log.size(), 1u);  // the second waits for the lock
    held.unlock();
    EXPECT_TRUE((co_await second.join()).value());
    co_return history->log;
  }(handle_, history_));
  ASSERT_EQ(log.size(), 4u);
  EXPECT_TRUE(log[1].starts_with("end"));   // the abandoned store ran to its end
  EXPECT_TRUE(log[2].starts_with("begin"));  // and only then the second began
}

TEST_F(FacadeTest, APanickingStoreReleasesTheLock) {
  history_->panic_next = true;
  auto failed = run(add_clip(handle_, text_clip_input("x")));
  ASSERT_FALSE(failed);
  EXPECT_TRUE(failed.error().to_string().starts_with("Join: task ")) << failed.error().to_string();
  EXPECT_NE(failed.error().to_string().find("panicked"), std::string::npos);
  EXPECT_TRUE(run(add_clip(handle_, text_clip_input("y"))));
  EXPECT_TRUE(kit_mutation_lock().try_lock().has_value());
}

TEST_F(FacadeTest, FolderMovesAndTheRestartGuard) {
  EXPECT_EQ(run(move_folder_before(handle_, "f", "f")).error().to_string(),
            "InvalidArgument: folder and anchor must differ");
  EXPECT_TRUE(run(move_folder_after(handle_, "f", "g")));
  EXPECT_EQ(collections_->calls,
            (std::vector<std::string>{"move f before f", "move f after g", "invalidate"}));
  handle_->restart_required = true;
  EXPECT_EQ(run(move_folder_after(handle_, "f", "g")).error().to_string(),
            "RestartRequired: a backup restore has taken place; the app must be restarted before any "
            "further writes are allowed");
  EXPECT_EQ(run(move_folder_item_relative(handle_, "i", "j", FolderPosition::Before)).error().to_string(),
            "RestartRequired: a backup restore has taken place; the app must be restarted before any "
            "further writes are allowed");
  EXPECT_EQ(collections_->calls.size(), 3u);  // nothing ran
}

TEST_F(FacadeTest, PassThroughsAndUnfilledServices) {
  EXPECT_EQ(run(load_clip(handle_, "nope")).error().to_string(),
            "Unknown: No clip available (not found or template): nope");
  EXPECT_EQ(run(query_history_items_by_ids(handle_, {"a", "b"})).value().size(), 2u);
  EXPECT_EQ(run(import_cloud_files(handle_, {CloudFile{"a", "/x"}})).value(), 1u);
  EXPECT_EQ(run(load_doc(handle_, "d")).value().id, "d");
  EXPECT_TRUE(run(delete_temp_clip_by_id(handle_, "t")));
  EXPECT_EQ(history_->log.back(), "delete t");
  EXPECT_EQ(run(get_all_clip_folders(handle_, true)).value().folder_ids, std::vector<std::string>{"f1"});
  const auto template_error = run(read_template_bundle(handle_, "/x.cliptplbundle"));
  EXPECT_TRUE(template_error.error().get_if<KitError::Unsupported>());
  EXPECT_TRUE(run(query_clips_with_intent(handle_, {})).error().get_if<KitError::Unsupported>());
  handle_->history.reset();
  EXPECT_TRUE(run(add_clip(handle_, text_clip_input("x"))).error().get_if<KitError::Unsupported>());
}

class FakeTemplates : public TemplateOps {
 public:
  asio::awaitable<std::expected<TemplateSummary, templates::TemplateError>> read_template_summary(
      std::string path) override {
    if (path.empty()) co_return std::unexpected(templates::TemplateError::EmptyTemplate{});
    co_return TemplateSummary{path};
  }
  asio::awaitable<std::expected<Template, templates::TemplateError>> read_template(TemplateSummary s) override {
    co_return Template{s.bundle_path};
  }
};

class FakeQuickInput : public QuickInputOps {
 public:
  int queries = 0;
  std::expected<QuickInputQuery, KitError> quick_input_browse(QuickInputIntentRequest r) override {
    if (r.limit <= 0) return std::unexpected(KitError::InvalidArgument{"limit must be > 0"});
    return QuickInputQuery{r.prefix, r.limit};
  }
  Result<ClipPage> query_with_intent(QuickInputQuery) override {
    ++queries;
    co_return ClipPage{};
  }
};

TEST_F(FacadeTest, TemplatesAndQuickInput) {
  handle_->templates = std::make_shared<FakeTemplates>();
  EXPECT_EQ(run(read_template_bundle(handle_, "/t")).value().name, "/t");
  EXPECT_TRUE(run(read_template_bundle(handle_, "")).error().get_if<KitError::Template>());
  auto quick = std::make_shared<FakeQuickInput>();
  handle_->quick_input = quick;
  EXPECT_EQ(run(query_clips_with_intent(handle_, {"a", "", "", 0})).error().to_string(),
            "InvalidArgument: limit must be > 0");
  EXPECT_EQ(quick->queries, 0);
  EXPECT_TRUE(run(query_clips_with_intent(handle_, {"a", "", "", 5})));
  EXPECT_EQ(quick->queries, 1);
}

// The capture road on the stand-in: a foreign copy, the watcher's event, the read, the store.
// Disabled until the watcher's debounce loop stops losing a change that lands as the
// debounce fires (its receive is cancelled after taking the value): then this test can hang.
TEST_F(FacadeTest, DISABLED_AForeignCopyReachesTheStoreWithItsContentId) {
  namespace t = standin::win32::testing;
  t::reset();
  {
    t::ForeignApp app;
    auto last = std::make_shared<std::atomic<std::uint64_t>>(0);
    // Time moves by itself: each debounce wait passes at once.
    auto clock = std::make_shared<base::ManualClock>();
    clock->set_auto_advance(true);
    auto watcher = clipboard_sys::watch_clipboard(last, clock);
    ASSERT_TRUE(watcher);
    auto& [handle, numbers] = *watcher;
    const auto sequence = app.copy({t::Format::text(u"captured text")});
    ASSERT_TRUE(sequence);
    const auto number = run([](base::Receiver<std::uint32_t>& rx) -> asio::awaitable<std::optional<std::uint32_t>> {
      co_return co_await rx.receive();
    }(numbers));
    ASSERT_EQ(number, *sequence);
    // One thread per clipboard session: open, read and close in one blocking closure.
    auto read = [] {
      auto guard = clipboard_sys::open_clipboard();
      return clipboard::read_clipboard_content();
    };
    auto content = run(base::spawn_blocking(rt_.blocking_pool(), read)).value();
    ASSERT_TRUE(content) << content.error().to_string();
    const auto expected_id = clipboard::content_id(*content);
    auto stored = run(add_clip(handle_, ContentClipInput{std::move(*content), std::nullopt}));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->id, expected_id);
    EXPECT_EQ(expected_id, clipboard::content_id(clipboard::text_content("captured text")));
    handle->stop();
  }
  t::reset();
}

}  // namespace
}  // namespace velmarin::kit::ffi
