#include "velmarin-kit/src/db/statements/source_ids.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace velmarin::kit::db {
namespace {

struct NormalizeCase {
  const char* name;
  std::string input;
  std::string expected;
};

// Named in test output by the case name rather than the struct's raw bytes.
void PrintTo(const NormalizeCase& c, std::ostream* os) { *os << c.name; }

class NormalizeSenderText : public ::testing::TestWithParam<NormalizeCase> {};

TEST_P(NormalizeSenderText, TrimsUnicodeSpaceAndLowerCases) {
  const auto& c = GetParam();
  auto got = normalize_sender_text(c.input);
  ASSERT_TRUE(got.has_value()) << got.error().to_string();
  EXPECT_EQ(*got, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NormalizeSenderText,
    ::testing::Values(
        NormalizeCase{"plain", "bob@example.com", "bob@example.com"},
        NormalizeCase{"ascii_case_and_blanks", "  Bob@Example.COM\t\n", "bob@example.com"},
        NormalizeCase{"all_ascii_controls", "\x09\x0a\x0b\x0c\x0d x \x0d", "x"},
        NormalizeCase{"nbsp_nel_ideographic", "\u00a0\u0085+1 555\u3000", "+1 555"},
        NormalizeCase{"en_quad_to_hair_space", "\u2000\u200a\u1680a\u2028\u2029\u202f\u205f", "a"},
        NormalizeCase{"inner_space_kept", " A  B ", "a  b"},
        NormalizeCase{"zero_width_space_not_trimmed", "\u200bA", "\u200ba"},
        NormalizeCase{"next_line_inside_kept", "a\u0085b", "a\u0085b"},
        NormalizeCase{"only_space", " \t\u3000 ", ""}, NormalizeCase{"empty", "", ""},
        NormalizeCase{"full_mapping_dotted_i", "\u0130X", "i\u0307x"},
        NormalizeCase{"root_locale_not_turkish", "I", "i"},
        NormalizeCase{"final_sigma", "\u039f\u0394\u039f\u03a3", "\u03bf\u03b4\u03bf\u03c2"},
        NormalizeCase{"cyrillic_and_fullwidth", "\u0416\uff21", "\u0436\uff41"},
        NormalizeCase{"astral_deseret", "\U00010400", "\U00010428"}),
    [](const auto& info) { return info.param.name; });

TEST(SenderIds, SameIdForTextsThatNormaliseAlike) {
  auto a = email_sender_id("Bob@Example.com ");
  auto b = email_sender_id("\tbob@example.COM");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(*a, *b);
  EXPECT_EQ(a->size(), 64u);
  EXPECT_EQ(a->find_first_not_of("0123456789abcdef"), std::string::npos);
}

TEST(SenderIds, KindPrefixSeparatesSmsFromEmail) {
  auto sms = sms_sender_id("x");
  auto email = email_sender_id("x");
  ASSERT_TRUE(sms && email);
  EXPECT_NE(*sms, *email);
  EXPECT_EQ(*sender_id(ClipSender{ClipSmsSender{" X "}}), *sms);
  EXPECT_EQ(*sender_id(ClipSender{ClipEmailSender{"X"}}), *email);
}

TEST(SenderIds, NonUtf8IsRefused) {
  auto got =
      sms_sender_id(std::string("+1\xff"
                                "555"));
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error().to_string(), "sender text is not valid UTF-8");
}

TEST(SiteIds, HashOfTheUnchangedUrl) {
  // The published BLAKE3 digest of "abc".
  EXPECT_EQ(site_id(ClipSite{"abc"}),
            "6437b3ac38465133ffb63b75273a8db548c558465d79db03fd359c6cd5bd9d85");
  EXPECT_NE(site_id(ClipSite{"https://a.example/"}), site_id(ClipSite{"https://a.example"}));
  EXPECT_NE(site_id(ClipSite{"https://A.example"}), site_id(ClipSite{"https://a.example"}));
}

}  // namespace
}  // namespace velmarin::kit::db
