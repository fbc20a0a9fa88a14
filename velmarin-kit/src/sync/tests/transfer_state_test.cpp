#include "velmarin-kit/src/sync/transfer_state.hpp"

#include <gtest/gtest.h>

namespace velmarin::kit::sync {
namespace {

using base::debug::Style;

TEST(TransferState, ResultsPrintByPositionAndSkippedShowsItsReason) {
  struct Case {
    TransferResult result;
    std::size_t position;
    std::string plain;
    std::string pretty;
  };
  const Case cases[] = {
      {transfer_result::Sent{}, 0, "Sent", "Sent"},
      {transfer_result::Downloaded{}, 1, "Downloaded", "Downloaded"},
      {transfer_result::Imported{}, 2, "Imported", "Imported"},
      {transfer_result::Skipped{}, 3, "Skipped { reason: LocalTombstone }",
       "Skipped {\n    reason: LocalTombstone,\n}"},
      {transfer_result::Cancelled{}, 4, "Cancelled", "Cancelled"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.plain);
    EXPECT_EQ(c.result.index(), c.position);
    EXPECT_EQ(base::debug::form(c.result, Style::Plain), c.plain);
    EXPECT_EQ(base::debug::form(c.result, Style::Pretty), c.pretty);
  }
}

}  // namespace
}  // namespace velmarin::kit::sync
