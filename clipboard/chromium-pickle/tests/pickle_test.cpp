#include "clipboard/chromium-pickle/pickle.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace velmarin::chromium_pickle {
namespace {

using Bytes = std::vector<std::uint8_t>;

void u32(Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void str(Bytes& b, std::u16string_view s) {
  u32(b, static_cast<std::uint32_t>(s.size()));
  for (char16_t c : s) {
    b.push_back(static_cast<std::uint8_t>(c));
    b.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  if (s.size() % 2 == 1) b.insert(b.end(), {0xEE, 0xEE});
}
// A pickle: `header` bytes (payload size first), then the payload.
Bytes pickle(const Bytes& payload, std::size_t header = 4) {
  Bytes b;
  u32(b, static_cast<std::uint32_t>(payload.size()));
  b.resize(header, 0xAB);
  b.insert(b.end(), payload.begin(), payload.end());
  return b;
}

TEST(ReadCustomData, Pairs) {
  Bytes payload;
  u32(payload, 2);
  str(payload, u"vscode-editor-data");
  str(payload, u"{\"mode\":\"cpp\"}");
  str(payload, u"t");
  str(payload, u"\u00e9\U0001F600");
  const auto map = read_custom_data(pickle(payload, 8)).value();
  EXPECT_EQ(map.at("vscode-editor-data"), "{\"mode\":\"cpp\"}");
  EXPECT_EQ(map.at("t"), "\xc3\xa9\xf0\x9f\x98\x80");
}

TEST(ReadCustomData, RepeatedTypesAndEmpty) {
  Bytes empty;
  u32(empty, 0);
  EXPECT_TRUE(read_custom_data(pickle(empty)).value().empty());
  EXPECT_EQ(pickle(empty).size(), 8u);
  Bytes twice;
  u32(twice, 2);
  str(twice, u"a");
  str(twice, u"1");
  str(twice, u"a");
  str(twice, u"2");
  const auto map = read_custom_data(pickle(twice)).value();
  EXPECT_EQ(map.size(), 1u);
  EXPECT_EQ(map.at("a"), "2");
}

TEST(ReadCustomData, Refusals) {
  Bytes four;
  u32(four, 0);
  auto with = [](Bytes b, std::size_t size) {
    b.resize(size, 0);
    return b;
  };
  Bytes nine = pickle(four);
  nine.insert(nine.begin() + 4, 0);  // header of 5 bytes
  EXPECT_EQ(read_custom_data(Bytes{1, 2, 3}).error(), PickleError::TooShort);
  EXPECT_EQ(read_custom_data(nine).error(), PickleError::BadPayloadSize);
  Bytes seven{4, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(read_custom_data(seven).error(), PickleError::BadPayloadSize);
  EXPECT_EQ(read_custom_data(with(Bytes{0, 0, 0, 0}, 8)).error(), PickleError::PayloadTooShort);
  Bytes short_of_pairs;
  u32(short_of_pairs, 3);
  for (int i = 0; i < 2; ++i) {
    str(short_of_pairs, u"k" + std::u16string(1, static_cast<char16_t>(u'0' + i)));
    str(short_of_pairs, u"v");
  }
  EXPECT_EQ(read_custom_data(pickle(short_of_pairs)).error(), PickleError::OutOfBounds);
  Bytes lone;
  u32(lone, 1);
  str(lone, u"type");
  str(lone, std::u16string(1, static_cast<char16_t>(0xD800)));
  EXPECT_EQ(read_custom_data(pickle(lone)).error(), PickleError::InvalidUtf16);
  // A huge count reserves nothing: the pairs run out first.
  Bytes huge;
  u32(huge, 0xFFFFFFFFu);
  EXPECT_EQ(read_custom_data(pickle(huge)).error(), PickleError::OutOfBounds);
  Bytes long_string;
  u32(long_string, 1);
  u32(long_string, 0x7FFFFFFFu);
  EXPECT_EQ(read_custom_data(pickle(long_string)).error(), PickleError::OutOfBounds);
}

}  // namespace
}  // namespace velmarin::chromium_pickle
