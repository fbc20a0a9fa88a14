#include "base/boxed_error.hpp"

#include "base/io_error.hpp"

#include <gtest/gtest.h>

namespace velmarin::base {
namespace {

struct ParseFailure {
  int offset = 0;
  std::string to_string() const { return "bad byte at " + std::to_string(offset); }
};
std::string debug_form(const ParseFailure& e, debug::Style style) {
  return debug::Record(style, "ParseFailure").field("offset", e.offset).finish();
}

struct Other {
  std::string to_string() const { return "other"; }
};
std::string debug_form(const Other&, debug::Style) { return "Other"; }

TEST(BoxedError, KeepsTextPrintedFormAndType) {
  const BoxedError boxed(ParseFailure{4});
  EXPECT_EQ(boxed.to_string(), "bad byte at 4");
  EXPECT_EQ(fmt::format("[{}]", boxed), "[bad byte at 4]");
  EXPECT_EQ(debug::form(boxed, debug::Style::Plain), "ParseFailure { offset: 4 }");
  ASSERT_NE(boxed.get<ParseFailure>(), nullptr);
  EXPECT_EQ(boxed.get<ParseFailure>()->offset, 4);
  EXPECT_EQ(boxed.get<Other>(), nullptr);
}

struct TextOnly {
  std::string to_string() const { return "locked"; }
};

TEST(BoxedError, APayloadWithoutPrintedFormShowsItsTextQuoted) {
  EXPECT_EQ(debug::form(BoxedError(TextOnly{}), debug::Style::Plain), "\"locked\"");
}

TEST(BoxedError, IoErrorsShowTheirOwnMessageOrTheCodes) {
  const auto ec = std::make_error_code(std::errc::permission_denied);
  EXPECT_EQ(IoError(ec).to_string(), ec.message());
  EXPECT_EQ(IoError(ec, "cannot open a.txt").to_string(), "cannot open a.txt");
  EXPECT_EQ(
      debug::form(IoError(ec, "x"), debug::Style::Plain),
      "Os { category: \"generic\", code: " + std::to_string(ec.value()) + ", message: \"x\" }");
}

TEST(BoxedError, CopiesShareTheUnchangingPayload) {
  const BoxedError a(Other{});
  const BoxedError b = a;
  EXPECT_EQ(a.get<Other>(), b.get<Other>());
  EXPECT_EQ(b.to_string(), "other");
}

}  // namespace
}  // namespace velmarin::base
