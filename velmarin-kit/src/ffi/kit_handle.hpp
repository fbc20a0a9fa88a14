#pragma once

// The shared handle to the core library's state on which the application calls the facade.
// The facade reaches each neighbouring service through a narrow interface held here; one not
// installed yet answers KitError::Unsupported. `kit::open_handle` assembles the whole state.

#include <atomic>
#include <boost/asio/awaitable.hpp>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "velmarin-kit/src/error/kit_error.hpp"
#include "velmarin-kit/src/ffi/facade_records.hpp"
#include "velmarin-kit/src/services/service_registry.hpp"
#include "velmarin-kit/src/templates/template_error.hpp"

namespace velmarin::kit::ffi {

template <class T>
using Result = boost::asio::awaitable<std::expected<T, KitError>>;

// The history store's entry points.
class HistoryOps {
 public:
  virtual ~HistoryOps() = default;
  virtual Result<HistoryItem> store_clip(ClipInput input) = 0;
  virtual Result<StoredClip> get_clip(std::string id) = 0;
  virtual Result<std::vector<HistoryItem>> get_items(std::vector<std::string> ids) = 0;
  virtual Result<std::uint64_t> import_cloud_clip(std::vector<CloudFile> files) = 0;
  virtual Result<std::optional<ClipDocSummary>> load_doc_summary(std::string doc_id) = 0;
  virtual Result<ClipDoc> load_doc(std::string doc_id) = 0;
  virtual Result<void> delete_clip_rows(std::vector<std::string> ids) = 0;
};

// The folders (collection service and store).
class CollectionOps {
 public:
  virtual ~CollectionOps() = default;
  virtual Result<FolderSnapshot> load_collection_snapshot(bool with_members) = 0;
  virtual Result<void> move_folder_relative(std::string folder_id, std::string anchor_id,
                                            FolderPosition position) = 0;
  // Moves an item next to its anchor and empties the caches itself on success.
  virtual Result<void> move_folder_item(std::string item_id, std::string anchor_id,
                                        FolderPosition position) = 0;
  virtual void invalidate_caches() = 0;
};

// The template bundle readers; their failures become KitError::Template.
class TemplateOps {
 public:
  virtual ~TemplateOps() = default;
  virtual boost::asio::awaitable<std::expected<TemplateSummary, templates::TemplateError>>
  read_template_summary(std::string bundle_path) = 0;
  virtual boost::asio::awaitable<std::expected<Template, templates::TemplateError>> read_template(
      TemplateSummary summary) = 0;
};

// Quick-input browsing: the request check and the query it runs.
class QuickInputOps {
 public:
  virtual ~QuickInputOps() = default;
  virtual std::expected<QuickInputQuery, KitError> quick_input_browse(QuickInputIntentRequest request) = 0;
  virtual Result<ClipPage> query_with_intent(QuickInputQuery query) = 0;
};

struct KitState {
  std::shared_ptr<HistoryOps> history;
  std::shared_ptr<CollectionOps> collections;
  std::shared_ptr<TemplateOps> templates;
  std::shared_ptr<QuickInputOps> quick_input;
  std::shared_ptr<services::ServiceRegistry> registry = std::make_shared<services::ServiceRegistry>();
  // Set after a backup restore; write operations refuse until the process restarts.
  std::atomic<bool> restart_required{false};
};

using KitHandle = std::shared_ptr<KitState>;

}  // namespace velmarin::kit::ffi
