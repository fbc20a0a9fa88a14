#pragma once

// The application's way into the clip history, documents, templates and folders. Each method
// runs its service call through the facade frame; `add_clip` holds KIT_MUTATION_LOCK for the
// whole store, inside the spawned work, so an abandoned caller never lets another writer in
// early. Folder moves refuse after a backup restore without starting anything.

#include "velmarin-kit/src/ffi/kit_handle.hpp"

namespace velmarin::kit::ffi {

Result<HistoryItem> add_clip(KitHandle handle, ClipInput input);
Result<StoredClip> load_clip(KitHandle handle, std::string id);
Result<std::vector<HistoryItem>> query_history_items_by_ids(KitHandle handle, std::vector<std::string> ids);
Result<std::uint64_t> import_cloud_files(KitHandle handle, std::vector<CloudFile> files);
Result<std::optional<ClipDocSummary>> get_doc_summary(KitHandle handle, std::string doc_id);
Result<ClipDoc> load_doc(KitHandle handle, std::string doc_id);
Result<void> delete_temp_clip_by_id(KitHandle handle, std::string id);
Result<FolderSnapshot> get_all_clip_folders(KitHandle handle, bool with_members);
Result<void> move_folder_before(KitHandle handle, std::string folder_id, std::string anchor_id);
Result<void> move_folder_after(KitHandle handle, std::string folder_id, std::string anchor_id);
Result<void> move_folder_item_relative(KitHandle handle, std::string item_id, std::string anchor_id,
                                       FolderPosition position);
Result<Template> read_template_bundle(KitHandle handle, std::string bundle_path);
Result<ClipPage> query_clips_with_intent(KitHandle handle, QuickInputIntentRequest request);

}  // namespace velmarin::kit::ffi
