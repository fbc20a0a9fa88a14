#include "velmarin-kit/src/records/activity_status.hpp"

#include <gtest/gtest.h>

namespace velmarin::kit {
namespace {

using base::debug::Style;
namespace as = activity_status;

TEST(ActivityStatus, PrintsEachOutcomeWithItsFieldsInOrder) {
  struct Case {
    ActivityStatus status;
    std::size_t position;
    std::string plain;
  };
  const Case cases[] = {
      {as::Success{}, 0, "Success"},
      {as::Failed{"quota_exceeded", "full"}, 1,
       "Failed { code: Some(\"quota_exceeded\"), message: \"full\" }"},
      {as::Failed{std::nullopt, "say \"hi\""}, 1,
       "Failed { code: None, message: \"say \\\"hi\\\"\" }"},
      {as::Deferred{AutomaticSizeLimit{30, 20}}, 2,
       "Deferred { reason: AutomaticSizeLimit { actual_bytes: 30, limit_bytes: 20 } }"},
      {as::Unconfirmed{}, 3, "Unconfirmed { reason: NearbyOperationResultUnknown }"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.plain);
    EXPECT_EQ(c.status.index(), c.position);
    EXPECT_EQ(base::debug::form(c.status, Style::Plain), c.plain);
  }
}

TEST(ActivityStatus, PrettyFormNestsOneLevelPerRecord) {
  const ActivityStatus deferred = as::Deferred{AutomaticSizeLimit{30, 20}};
  EXPECT_EQ(base::debug::form(deferred, Style::Pretty),
            "Deferred {\n"
            "    reason: AutomaticSizeLimit {\n"
            "        actual_bytes: 30,\n"
            "        limit_bytes: 20,\n"
            "    },\n"
            "}");
}

}  // namespace
}  // namespace velmarin::kit
