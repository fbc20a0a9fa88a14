#include "velmarin-kit/src/ffi/history_facade.hpp"

#include "velmarin-kit/src/ffi/frame.hpp"
#include "velmarin-kit/src/ffi/mutation_lock.hpp"

namespace velmarin::kit::ffi {
namespace {

KitError unsupported(std::string_view service) {
  return KitError::Unsupported{std::string(service) + " is not available in this build"};
}

// The frame around one call of a history operation; a missing history store is Unsupported.
template <class T, class Call>
Result<T> history_call(KitHandle handle, Call call) {
  if (!handle->history) co_return std::unexpected(unsupported("the history store"));
  auto work = call(handle->history);
  co_return co_await spawn_and_join<T>(std::move(work));
}

Result<void> move_folder_body(std::shared_ptr<CollectionOps> collections, std::string folder_id,
                              std::string anchor_id, FolderPosition position) {
  auto moved = co_await collections->move_folder_relative(std::move(folder_id), std::move(anchor_id), position);
  // Only a committed move empties the caches, so a refusal keeps serving them.
  if (moved) collections->invalidate_caches();
  co_return moved;
}

Result<void> move_folder(KitHandle handle, std::string folder_id, std::string anchor_id,
                         FolderPosition position) {
  if (handle->restart_required.load()) co_return std::unexpected(KitError::RestartRequired{});
  if (!handle->collections) co_return std::unexpected(unsupported("the collection service"));
  auto work = move_folder_body(handle->collections, std::move(folder_id), std::move(anchor_id), position);
  co_return co_await spawn_and_join<void>(std::move(work));
}

Result<HistoryItem> store_holding_the_lock(std::shared_ptr<HistoryOps> history, ClipInput input,
                                           base::AsyncMutex::Guard guard) {
  auto stored = co_await history->store_clip(std::move(input));
  guard.unlock();
  co_return stored;
}

Result<Template> read_template_body(std::shared_ptr<TemplateOps> templates, std::string bundle_path) {
  auto summary = co_await templates->read_template_summary(std::move(bundle_path));
  if (!summary) co_return std::unexpected(KitError::Template{std::move(summary.error())});
  auto read = co_await templates->read_template(std::move(*summary));
  if (!read) co_return std::unexpected(KitError::Template{std::move(read.error())});
  co_return std::move(*read);
}

}  // namespace

Result<HistoryItem> add_clip(KitHandle handle, ClipInput input) {
  if (!handle->history) co_return std::unexpected(unsupported("the history store"));
  // Waiting stays abandonable; once granted, the lock travels with the store into its task.
  auto guard = co_await kit_mutation_lock().lock();
  auto work = store_holding_the_lock(handle->history, std::move(input), std::move(guard));
  co_return co_await spawn_and_join<HistoryItem>(std::move(work));
}

Result<StoredClip> load_clip(KitHandle handle, std::string id) {
  auto call = [id = std::move(id)](std::shared_ptr<HistoryOps> h) mutable { return h->get_clip(std::move(id)); };
  co_return co_await history_call<StoredClip>(std::move(handle), std::move(call));
}

Result<std::vector<HistoryItem>> query_history_items_by_ids(KitHandle handle, std::vector<std::string> ids) {
  auto call = [ids = std::move(ids)](std::shared_ptr<HistoryOps> h) mutable { return h->get_items(std::move(ids)); };
  co_return co_await history_call<std::vector<HistoryItem>>(std::move(handle), std::move(call));
}

Result<std::uint64_t> import_cloud_files(KitHandle handle, std::vector<CloudFile> files) {
  auto call = [files = std::move(files)](std::shared_ptr<HistoryOps> h) mutable {
    return h->import_cloud_clip(std::move(files));
  };
  co_return co_await history_call<std::uint64_t>(std::move(handle), std::move(call));
}

Result<std::optional<ClipDocSummary>> get_doc_summary(KitHandle handle, std::string doc_id) {
  auto call = [id = std::move(doc_id)](std::shared_ptr<HistoryOps> h) mutable { return h->load_doc_summary(std::move(id)); };
  co_return co_await history_call<std::optional<ClipDocSummary>>(std::move(handle), std::move(call));
}

Result<ClipDoc> load_doc(KitHandle handle, std::string doc_id) {
  auto call = [id = std::move(doc_id)](std::shared_ptr<HistoryOps> h) mutable { return h->load_doc(std::move(id)); };
  co_return co_await history_call<ClipDoc>(std::move(handle), std::move(call));
}

Result<void> delete_temp_clip_by_id(KitHandle handle, std::string id) {
  auto call = [id = std::move(id)](std::shared_ptr<HistoryOps> h) mutable {
    return h->delete_clip_rows(std::vector<std::string>{std::move(id)});
  };
  co_return co_await history_call<void>(std::move(handle), std::move(call));
}

Result<FolderSnapshot> get_all_clip_folders(KitHandle handle, bool with_members) {
  if (!handle->collections) co_return std::unexpected(unsupported("the collection service"));
  auto work = handle->collections->load_collection_snapshot(with_members);
  co_return co_await spawn_and_join<FolderSnapshot>(std::move(work));
}

Result<void> move_folder_before(KitHandle handle, std::string folder_id, std::string anchor_id) {
  return move_folder(std::move(handle), std::move(folder_id), std::move(anchor_id), FolderPosition::Before);
}

Result<void> move_folder_after(KitHandle handle, std::string folder_id, std::string anchor_id) {
  return move_folder(std::move(handle), std::move(folder_id), std::move(anchor_id), FolderPosition::After);
}

Result<void> move_folder_item_relative(KitHandle handle, std::string item_id, std::string anchor_id,
                                       FolderPosition position) {
  if (handle->restart_required.load()) co_return std::unexpected(KitError::RestartRequired{});
  if (!handle->collections) co_return std::unexpected(unsupported("the collection service"));
  auto work = handle->collections->move_folder_item(std::move(item_id), std::move(anchor_id), position);
  co_return co_await spawn_and_join<void>(std::move(work));
}

Result<Template> read_template_bundle(KitHandle handle, std::string bundle_path) {
  if (!handle->templates) co_return std::unexpected(unsupported("the template reader"));
  auto work = read_template_body(handle->templates, std::move(bundle_path));
  co_return co_await spawn_and_join<Template>(std::move(work));
}

Result<ClipPage> query_clips_with_intent(KitHandle handle, QuickInputIntentRequest request) {
  if (!handle->quick_input) co_return std::unexpected(unsupported("quick input"));
  auto query = handle->quick_input->quick_input_browse(std::move(request));
  if (!query) co_return std::unexpected(std::move(query.error()));
  auto work = handle->quick_input->query_with_intent(std::move(*query));
  co_return co_await spawn_and_join<ClipPage>(std::move(work));
}

}  // namespace velmarin::kit::ffi
