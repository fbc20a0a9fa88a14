#include "transfer/cloud_storage/sync_status.hpp"

#include <gtest/gtest.h>

#include <climits>

#include "base/debug_form.hpp"

namespace velmarin::cloud_storage {
namespace {

TEST(SyncStatus, EveryStateHasItsNameAndStoredNumber) {
  struct Case {
    SyncStatus status;
    std::int32_t number;
    std::string_view name;
  };
  const Case cases[] = {
      {SyncStatus::Initial, 0, "Initial"},
      {SyncStatus::PendingUpload, 1, "PendingUpload"},
      {SyncStatus::Uploading, 2, "Uploading"},
      {SyncStatus::Uploaded, 3, "Uploaded"},
      {SyncStatus::UploadFailed, 4, "UploadFailed"},
      {SyncStatus::PendingDownload, 5, "PendingDownload"},
      {SyncStatus::Downloading, 6, "Downloading"},
      {SyncStatus::DownloadFailed, 7, "DownloadFailed"},
      {SyncStatus::Synced, 8, "Synced"},
      {SyncStatus::Conflict, 9, "Conflict"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(name(c.status), c.name);
    EXPECT_EQ(fmt::format("{}", c.status), c.name);
    EXPECT_EQ(base::debug::form(c.status, base::debug::Style::Pretty), c.name);
    EXPECT_EQ(stored_number(c.status), c.number);
    EXPECT_EQ(sync_status_from_number(c.number), c.status);
  }
}

TEST(SyncStatus, NumbersOutsideTheTableAreNotStates) {
  for (std::int32_t n : {-1, 10, 11, INT_MIN, INT_MAX}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(sync_status_from_number(n), std::nullopt);
  }
}

}  // namespace
}  // namespace velmarin::cloud_storage
