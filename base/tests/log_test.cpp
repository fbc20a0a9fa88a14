#include "base/log.hpp"

#include <gtest/gtest.h>

namespace velmarin::base::log {
namespace {

TEST(Log, LevelTextAndFiltering) {
  EXPECT_EQ(level_from_text(nullptr), Level::Info);
  EXPECT_EQ(level_from_text("OFF"), std::nullopt);
  EXPECT_EQ(level_from_text("Debug"), Level::Debug);
  EXPECT_EQ(level_from_text("verbose"), Level::Info);

  Capture capture;
  set_max_level(Level::Warn);
  write(Level::Info, "t", "dropped");
  write(Level::Error, "t", "kept", {{"event", "x.y"}});
  set_max_level(std::nullopt);
  write(Level::Error, "t", "off");
  set_max_level(Level::Info);

  auto got = capture.records("t");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].message, "kept");
  EXPECT_EQ(got[0].fields.at(0).value, "x.y");
}

}  // namespace
}  // namespace velmarin::base::log
