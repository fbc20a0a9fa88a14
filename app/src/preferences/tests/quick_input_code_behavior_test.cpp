#include "app/src/preferences/quick_input_code_behavior.hpp"

#include <gtest/gtest.h>

namespace velmarin::app::preferences {
namespace {

TEST(QuickInputCodeBehavior, PrintsVariantNamesIncludingNone) {
  const std::string_view names[] = {"None", "CopyToClipboard", "ShowWindow"};
  for (std::uint8_t i = 0; i < 3; ++i) {
    EXPECT_EQ(fmt::format("{}", static_cast<QuickInputCodeBehavior>(i)), names[i]);
  }
}

}  // namespace
}  // namespace velmarin::app::preferences
