#include "velmarin-kit/src/templates/template_content.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmarin::kit::templates {
namespace {

struct Snapshot {
  std::string id;
  std::string content;
};
struct Template {
  std::optional<std::string> current_snapshot_id;
  std::vector<Snapshot> snapshots;
};

TEST(TemplateCurrentContent, FirstSnapshotWithTheCurrentId) {
  const std::vector<Snapshot> snapshots = {{"s1", "one"}, {"s2", "two"}, {"s2", "later"}};
  EXPECT_EQ(template_current_content(Template{"s2", snapshots}), "two");
  EXPECT_EQ(template_current_content(Template{"S2", snapshots}), std::nullopt);
  EXPECT_EQ(template_current_content(Template{"gone", snapshots}), std::nullopt);
  EXPECT_EQ(template_current_content(Template{std::nullopt, snapshots}), std::nullopt);
}

}  // namespace
}  // namespace velmarin::kit::templates
