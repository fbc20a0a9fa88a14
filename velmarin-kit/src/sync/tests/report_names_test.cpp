#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "base/debug_form.hpp"
#include "velmarin-kit/src/sync/database_sync_stage.hpp"
#include "velmarin-kit/src/sync/user_error_action.hpp"

namespace velmarin::kit::sync {
namespace {

using database_sync_v2::DatabaseSyncStage;

// Each value prints as its own name, at its position in declaration order.
template <class E>
void expect_names_in_order(std::initializer_list<std::string_view> names) {
  std::uint8_t position = 0;
  for (const std::string_view expected : names) {
    SCOPED_TRACE(expected);
    const auto value = static_cast<E>(position++);
    EXPECT_EQ(fmt::format("{}", value), expected);
    EXPECT_EQ(base::debug::form(value, base::debug::Style::Plain), expected);
  }
}

TEST(DatabaseSyncReportNames, StagesPrintTheirNames) {
  expect_names_in_order<DatabaseSyncStage>({"Download", "Merge", "LocalCommit", "Snapshot",
                                            "Compare", "CasCapability", "ConditionalUpload",
                                            "Finalize"});
}

TEST(DatabaseSyncReportNames, ActionsPrintTheirNamesNoneIncluded) {
  expect_names_in_order<UserErrorAction>({"Retry", "SignIn", "PairDevice", "EnterPassword",
                                          "FreeUpSpace", "ContactSupport", "None", "EditConfig"});
}

}  // namespace
}  // namespace velmarin::kit::sync
