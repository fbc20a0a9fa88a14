#include "velmarin-kit/src/sync/progress.hpp"

#include <mutex>
#include <utility>

namespace velmarin::kit::sync::progress {

void TransferProgressSink::set_listener(std::shared_ptr<TransferProgressListener> listener) {
  std::unique_lock lock(mutex_);
  listener_ = std::move(listener);
}

void TransferProgressSink::emit_transfer_progress(TransferProgress progress) const {
  std::shared_ptr<TransferProgressListener> listener;
  {
    std::shared_lock lock(mutex_);
    listener = listener_;
  }
  if (listener) listener->on_progress(progress);
}

}  // namespace velmarin::kit::sync::progress
