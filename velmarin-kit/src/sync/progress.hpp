#pragma once

// The transfer-progress sink: progress records of transfers go to the one listener the
// application has registered, or nowhere when none is.

#include <cstdint>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>

namespace velmarin::kit::sync::progress {

struct TransferProgress {
  std::string transfer_id;
  std::uint64_t bytes_done = 0;
  std::optional<std::uint64_t> total_bytes;
  std::uint8_t phase = 0;
};

class TransferProgressListener {
 public:
  virtual ~TransferProgressListener() = default;
  virtual void on_progress(const TransferProgress& progress) = 0;
};

class TransferProgressSink {
 public:
  // Replaces the registered listener; nullptr unregisters it.
  void set_listener(std::shared_ptr<TransferProgressListener> listener);

  // Hands the record to the registered listener, outside the sink's lock; without a
  // listener the record is dropped. Never fails.
  void emit_transfer_progress(TransferProgress progress) const;

 private:
  mutable std::shared_mutex mutex_;
  std::shared_ptr<TransferProgressListener> listener_;
};

}  // namespace velmarin::kit::sync::progress
