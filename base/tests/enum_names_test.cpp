#include "base/enum_names.hpp"

#include <cstdint>

#include <gtest/gtest.h>

#include "base/debug_form.hpp"
#include "base/display_formatter.hpp"

namespace velmarin::base {
namespace {

VELMARIN_ENUM(Stage, std::int32_t,
              Download,  // comments between enumerators stay out of the names
              LocalCommit,
              /* a block comment too */ Finalize, );

}  // namespace
}  // namespace velmarin::base

template <>
struct fmt::formatter<velmarin::base::Stage> : velmarin::base::NameFormatter<velmarin::base::Stage> {
};

namespace velmarin::base {
namespace {

TEST(EnumNames, NamesFollowTheDeclarationAndReadBack) {
  static_assert(enum_count<Stage> == 3);
  static_assert(name(Stage::LocalCommit) == "LocalCommit");
  EXPECT_EQ(name(Stage::Download), "Download");
  EXPECT_EQ(name(Stage::Finalize), "Finalize");
  EXPECT_EQ(fmt::format("[{}]", Stage::Finalize), "[Finalize]");
  EXPECT_EQ(debug::form(Stage::Download, debug::Style::Plain), "Download");

  EXPECT_EQ(parse_enum<Stage>("LocalCommit"), Stage::LocalCommit);
  for (const std::string_view text : {"", "localcommit", "LocalCommit ", "Finalize,"}) {
    EXPECT_EQ(parse_enum<Stage>(text), std::nullopt) << text;
  }
}

TEST(EnumNames, AValueOutsideTheEnumGetsAPlaceholder) {
  EXPECT_EQ(name(static_cast<Stage>(3)), "<invalid>");
  EXPECT_EQ(name(static_cast<Stage>(-1)), "<invalid>");
}

}  // namespace
}  // namespace velmarin::base
