#include "plugin/plugin-llm/adapter_kind.hpp"

#include <gtest/gtest.h>

namespace velmarin::plugin_llm {
namespace {

TEST(AdapterKind, KindNamesFollowTheAdapterTable) {
  EXPECT_EQ(kind_name(AdapterKind::Compatible), "compatible");
  EXPECT_EQ(kind_name(AdapterKind::Openai), "openai");
  EXPECT_EQ(kind_name(AdapterKind::Anthropic), "anthropic");
  EXPECT_EQ(kind_name(AdapterKind::Gemini), "gemini");
}

}  // namespace
}  // namespace velmarin::plugin_llm
