#include "plugin/codec/wire.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velmarin::plugin::codec {
namespace {

HostBudget big_budget() {
  HostBudget b;
  b.bytes = b.remaining_host_bytes = 1 << 20;
  return b;
}

std::string text_of(const DecodeError& e) { return e.to_string(); }

struct VarintCase {
  Bytes input;
  std::optional<std::uint64_t> value;  // nullopt: refused
  std::string error;
};

// Each input read whole by `read`, or refused with the case's text.
template <class Read>
void expect_varints(const std::vector<VarintCase>& cases, Read read) {
  for (const auto& c : cases) {
    Reader r(c.input, big_budget());
    const auto v = read(r);
    if (c.value) {
      ASSERT_TRUE(v) << text_of(v.error());
      EXPECT_EQ(*v, *c.value);
      EXPECT_TRUE(r.at_end());
    } else {
      ASSERT_FALSE(v);
      EXPECT_EQ(text_of(v.error()), c.error);
    }
  }
}

constexpr std::string_view kNotShortest =
    "not the canonical encoding: varint is not in its shortest form";
constexpr std::string_view kOverflow = "not the canonical encoding: varint overflows its width";

TEST(WireVaruint32, ShortestFormsOnlyAndTheZeroTestFirst) {
  expect_varints(
      {
          {{0x00}, 0, ""},
          {{0x80, 0x00}, std::nullopt, std::string(kNotShortest)},
          {{0xAC, 0x02}, 300, ""},
          {{0x80, 0x01}, 128, ""},
          {{0x80, 0x81, 0x00}, std::nullopt, std::string(kNotShortest)},
          {{0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, 4294967295u, ""},
          {{0xFF, 0xFF, 0xFF, 0xFF, 0x10}, std::nullopt, std::string(kOverflow)},
          {{0x80, 0x80, 0x80, 0x80, 0x10}, std::nullopt, std::string(kOverflow)},
          {{0x80, 0x80, 0x80, 0x80, 0x00}, std::nullopt, std::string(kNotShortest)},
          {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}, std::nullopt, std::string(kOverflow)},
          {{0x80}, std::nullopt, "input ends inside a value"},
          {{}, std::nullopt, "input ends inside a value"},
      },
      [](Reader& r) { return r.read_varuint32(); });
}

TEST(WireVaruint64, NinthByteCarriesTheTopBitsWhole) {
  expect_varints(
      {
          {{0x00}, 0, ""},
          {{0xAC, 0x02}, 300, ""},
          {{0x80, 0x00}, std::nullopt, std::string(kNotShortest)},
          {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
           std::numeric_limits<std::uint64_t>::max(), ""},
          {{0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01}, 1ull << 56, ""},
          {{0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}, 1ull << 63, ""},
          {{0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00}, std::nullopt,
           std::string(kNotShortest)},
          {{0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}, std::nullopt,
           "input ends inside a value"},
      },
      [](Reader& r) { return r.read_varuint64(); });
}

TEST(WireZigzag, SignedFormsRoundTrip) {
  const std::vector<std::pair<Bytes, std::int32_t>> cases = {
      {{0x01}, -1}, {{0x02}, 1}, {{0x00}, 0}, {{0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, INT32_MIN}};
  for (const auto& [input, value] : cases) {
    Reader r(input, big_budget());
    EXPECT_EQ(*r.read_varint32(), value);
    Bytes out;
    write_varuint32(out, zigzag32(value));
    EXPECT_EQ(out, input);
  }
  for (std::int64_t v : {std::int64_t{0}, std::int64_t{-1}, INT64_MIN, INT64_MAX}) {
    Bytes out;
    write_varuint64(out, zigzag64(v));
    Reader r(out, big_budget());
    EXPECT_EQ(*r.read_varint64(), v);
  }
}

TEST(WireVarintWriter, WritesTheFormsTheReaderAccepts) {
  for (std::uint64_t v : {std::uint64_t{0}, std::uint64_t{127}, std::uint64_t{128}, std::uint64_t{300},
                         (std::uint64_t{1} << 56) - 1, std::uint64_t{1} << 56,
                         std::numeric_limits<std::uint64_t>::max()}) {
    Bytes out;
    write_varuint64(out, v);
    Reader r(out, big_budget());
    EXPECT_EQ(*r.read_varuint64(), v);
    EXPECT_TRUE(r.at_end());
  }
  Bytes nine;
  write_varuint64(nine, 1ull << 56);
  EXPECT_EQ(nine.size(), 9u);
}

TEST(WireText, HeaderMarksUtf8AndLengthsAreChecked) {
  struct Case {
    Bytes input;
    std::optional<std::string> text;
    std::string error;
  };
  const std::vector<Case> cases = {
      {{0x02}, "", ""},
      {{0x0E, 'a', 'b', 'c'}, "abc", ""},
      {{0x00}, std::nullopt, "not the canonical encoding: string is not UTF-8 encoded"},
      {{0x01}, std::nullopt, "not the canonical encoding: string is not UTF-8 encoded"},
      {{0x03}, std::nullopt, "not the canonical encoding: string is not UTF-8 encoded"},
      {{0x06, 0xFF}, std::nullopt, "string is not valid UTF-8"},
      {{0x0A, 'a'}, std::nullopt, "input ends inside a value"},
      {{0x82, 0x00}, std::nullopt, "not the canonical encoding: varint is not in its shortest form"},
      {{0x82, 0x80, 0x80, 0x80, 0x80, 0x02}, std::nullopt,
       "not the canonical encoding: varint overflows its width"},
      // Below 2^36: a length that runs past the input.
      {{0x82, 0x80, 0x80, 0x80, 0x80, 0x01}, std::nullopt, "input ends inside a value"},
      {{0x82, 0x80, 0x80, 0x80, 0x80, 0x81}, std::nullopt,
       "not the canonical encoding: varint overflows its width"},
  };
  for (const auto& c : cases) {
    Reader r(c.input, big_budget());
    const auto t = r.read_string();
    if (c.text) {
      ASSERT_TRUE(t) << text_of(t.error());
      EXPECT_EQ(*t, *c.text);
    } else {
      ASSERT_FALSE(t);
      EXPECT_EQ(text_of(t.error()), c.error);
    }
  }
}

TEST(WireText, ChargesBothCountersAndOnlyAfterTheLengthFits) {
  const Bytes abc = {0x0E, 'a', 'b', 'c'};
  {
    HostBudget b = big_budget();
    b.bytes = 3;
    Reader r(abc, b);
    ASSERT_TRUE(r.read_string());
    EXPECT_EQ(r.budget().bytes, 0u);
  }
  {
    HostBudget b = big_budget();
    b.bytes = 2;
    Reader r(abc, b);
    EXPECT_EQ(text_of(r.read_string().error()), "declared bytes budget exhausted before allocation");
  }
  {
    HostBudget b = big_budget();
    b.remaining_host_bytes = 2;
    Reader r(abc, b);
    EXPECT_EQ(text_of(r.read_string().error()),
              "declared remaining_host_bytes budget exhausted before allocation");
    EXPECT_EQ(r.budget().bytes, big_budget().bytes - 3);  // bytes keeps its reduction
  }
  {
    // A length past the input is refused before the budget is touched.
    const Bytes cut = {0x0E, 'a'};
    HostBudget b = big_budget();
    Reader r(cut, b);
    EXPECT_EQ(text_of(r.read_string().error()), "input ends inside a value");
    EXPECT_EQ(r.budget(), b);
  }
  {
    // Invalid content fails after both counters were charged.
    const Bytes bad = {0x06, 0xFF};
    Reader r(bad, big_budget());
    EXPECT_FALSE(r.read_string());
    EXPECT_EQ(r.budget().bytes, big_budget().bytes - 1);
    EXPECT_EQ(r.budget().remaining_host_bytes, big_budget().remaining_host_bytes - 1);
  }
}

TEST(WireBytes, LengthAgainstWhatIsLeft) {
  const Bytes in = {1, 2, 3};
  Reader r(in, big_budget());
  EXPECT_EQ(text_of(r.read_bytes(4).error()), "input ends inside a value");
  EXPECT_EQ(text_of(r.read_bytes(std::numeric_limits<std::uint64_t>::max()).error()),
            "input ends inside a value");
  const auto v = r.read_bytes(3);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->size(), 3u);
}

TEST(WireFixed, LittleEndianAndRawFloatBits) {
  const Bytes in = {0x34, 0x12, 0x00, 0x00, 0xC0, 0x7F, 0x00, 0x00, 0x00, 0x80};
  Reader r(in, big_budget());
  EXPECT_EQ(*r.read_u16(), 0x1234);
  EXPECT_TRUE(std::isnan(*r.read_f32()));
  const float neg_zero = *r.read_f32();
  EXPECT_TRUE(neg_zero == 0.0f && std::signbit(neg_zero));
  EXPECT_EQ(text_of(r.read_u8().error()), "input ends inside a value");
  Bytes out;
  write_f64(out, -0.0);
  Reader back(out, big_budget());
  EXPECT_TRUE(std::signbit(*back.read_f64()));
}

TEST(WireErrors, DisplayTexts) {
  EXPECT_EQ(DecodeError(DecodeError::VariantOutOfRange{2, 5}).to_string(),
            "tag 5 is not below the variant count 2");
  EXPECT_EQ(DecodeError(DecodeError::TrailingBytes{}).to_string(), "bytes follow the root value");
  EXPECT_EQ(DecodeError(DecodeError::TypeMismatch{}).to_string(),
            "type info does not match the layout");
  EXPECT_EQ(DecodeError(DecodeError::NonFiniteFloat{}).to_string(), "float is not finite");
  EXPECT_EQ(DecodeError::port(PortValueError::DepthLimit{64}).to_string(),
            "value nesting exceeds the 64-level depth limit");
}

}  // namespace
}  // namespace velmarin::plugin::codec
