#include "base/error_holder.hpp"

#include <string>

#include <gtest/gtest.h>

#include "base/variant_error.hpp"

namespace velmarin::base {
namespace {

struct SampleErrorCases {
  struct Io {
    VELMARIN_CASE(Io);
    std::string message;
  };
  struct Syntax {
    static constexpr std::string_view case_name = "SyntaxError";
    std::size_t line = 0;
  };
  using Variant = std::variant<Io, Syntax>;
};

class SampleError : public ErrorHolder<SampleErrorCases> {
 public:
  using ErrorHolder::ErrorHolder;
};

// An error that wraps another holder's error, as the core library's error wraps the stores'.
struct OuterErrorCases {
  struct Inner {
    SampleError error;
  };
  using Variant = std::variant<Inner>;
};

class OuterError : public ErrorHolder<OuterErrorCases> {
 public:
  using ErrorHolder::ErrorHolder;
};

TEST(ErrorHolder, EveryCaseConvertsAndIsFoundByItsType) {
  const SampleError e = SampleError::Syntax{3};
  ASSERT_NE(e.get_if<SampleError::Syntax>(), nullptr);
  EXPECT_EQ(e.get_if<SampleError::Syntax>()->line, 3u);
  EXPECT_EQ(e.get_if<SampleError::Io>(), nullptr);
  EXPECT_EQ(e.value().index(), 1u);
  EXPECT_TRUE((std::is_same_v<SampleError::Variant, SampleErrorCases::Variant>));
}

TEST(ErrorHolder, CopiesKeepTheirCaseAndAWrappedErrorStaysWhole) {
  SampleError original = SampleError::Io{"disk full"};
  const SampleError copy = original;
  original = SampleError::Syntax{1};
  EXPECT_EQ(copy.get_if<SampleError::Io>()->message, "disk full");

  const OuterError outer = OuterError::Inner{copy};
  EXPECT_EQ(outer.get_if<OuterError::Inner>()->error.get_if<SampleError::Io>()->message,
            "disk full");
  // Neither error converts into the other: only their cases do.
  EXPECT_FALSE((std::is_convertible_v<SampleError, OuterError>));
  EXPECT_FALSE((std::is_convertible_v<std::string, SampleError>));
}

TEST(ErrorHolder, CasesShowTheNamesTheyDeclare) {
  const SampleError io = SampleError::Io{"disk full"};
  const SampleError syntax = SampleError::Syntax{3};
  EXPECT_EQ(io.variant_name(), "Io");
  EXPECT_EQ(syntax.variant_name(), "SyntaxError");
  EXPECT_EQ(variant_error::display(io.value()), "Io: disk full");
  EXPECT_EQ(variant_error::display(syntax.value()), "SyntaxError");
  EXPECT_EQ(variant_error::printed(io.value(), debug::Style::Plain), "Io(\"disk full\")");
}

}  // namespace
}  // namespace velmarin::base
