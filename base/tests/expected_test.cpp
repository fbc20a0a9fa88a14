#include "base/expected.hpp"

#include <gtest/gtest.h>

#include <string>

namespace velmarin::base {
namespace {

using E = std::expected<int, std::string>;

E parse(const std::string& s) {
  if (s.empty()) return std::unexpected(std::string("empty"));
  return static_cast<int>(s.size());
}

std::expected<int, std::string> twice_len(const std::string& s) {
  int n = VELMARIN_TRY(parse(s));
  return n * 2;
}

TEST(Expected, TryPropagatesTheFirstError) {
  EXPECT_EQ(twice_len("abc"), E(6));
  EXPECT_EQ(twice_len("").error(), "empty");
}

TEST(Expected, CompositionKeepsValuesAndErrorsApart) {
  EXPECT_EQ(and_then(E(2), [](int v) { return E(v + 1); }), E(3));
  EXPECT_EQ(and_then(E(std::unexpect, "x"), [](int v) { return E(v + 1); }).error(), "x");
  EXPECT_EQ(transform(E(2), [](int v) { return std::to_string(v); }).value(), "2");
  EXPECT_EQ(transform_error(E(std::unexpect, "x"), [](const std::string& e) { return e.size(); })
                .error(),
            1u);
  EXPECT_EQ(or_else(E(std::unexpect, "x"), [](const std::string&) { return E(0); }), E(0));
  std::expected<void, std::string> unit;
  EXPECT_EQ(transform(unit, [] { return 4; }).value(), 4);
}

}  // namespace
}  // namespace velmarin::base
