#include "clipboard/color/color.hpp"

#include <gtest/gtest.h>

namespace velmarin::color {
namespace {

TEST(ParseColor, Notations) {
  struct Case {
    std::string text;
    std::string shown;  // the display of the parsed value, or the error
  };
  const std::vector<Case> cases{
      {"#1e90ff", "#1E90FF"},
      {"#1E90FF", "#1E90FF"},
      {"#fff", "#FFFFFF"},
      {"#F80", "#FF8800"},
      {"#ffff", "无效的颜色格式"},
      {"#11223344", "无效的颜色格式"},
      {" #fff", "无效的颜色格式"},
      {"rgb(255,0,0)", "rgb(255, 0, 0)"},
      {"RGB(255, 0, 0);", "rgb(255, 0, 0)"},
      {"(255,0,0)", "rgb(255, 0, 0)"},
      {"255,0,0", "rgb(255, 0, 0)"},
      {"  rgb(1,2,3)  ", "rgb(1, 2, 3)"},
      {"rgb(1,2,3)xyz", "rgb(1, 2, 3)"},
      {"rgb( 255,0,0)", "无效的颜色格式"},
      {"rgb(255,0,0 )", "无效的颜色格式"},
      {"rgb(256,0,0)", "无效的颜色格式"},
      {"10, 20, 30, 40", "cmyk(10.0%, 20.0%, 30.0%, 40.0%)"},
      {" 10, 20, 30, 40", "rgb(10, 20, 30)"},
      {"CMYK(0%,50%,100%,150%)", "cmyk(0.0%, 50.0%, 100.0%, 100.0%)"},
      {"hsl(400, 120%, -5%)", "hsl(360, 100.0%, 0.0%)"},
      {"hsl(210,100,56)", "hsl(210, 100.0%, 56.0%)"},
      {"hsl(209.6, 100%, 55.88%)", "hsl(210, 100.0%, 55.9%)"},
      {"hsb(120, 50%, 50%)", "hsb(120, 50.0%, 50.0%)"},
      {"hsv(120, 50%, 50%)", "无效的颜色格式"},
      {"cmyk(inf,0,0,0)", "cmyk(100.0%, 0.0%, 0.0%, 0.0%)"},
      {"cmyk(infinity,0,0,0)", "无效的颜色格式"},
      {"cmyk(.5,1e1,+2,3.)", "cmyk(0.5%, 10.0%, 2.0%, 3.0%)"},
      {"", "无效的颜色格式"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto got = parse_color(c.text);
    EXPECT_EQ(got ? to_string(*got) : got.error(), c.shown);
  }
}

TEST(ParseColor, ConsumedBytesLetCallersDemandTheWholeText) {
  EXPECT_EQ(parse_color_prefix("rgb(1,2,3)xyz")->consumed, 10u);
  EXPECT_EQ(parse_color_prefix("  rgb(1,2,3);  ")->consumed, 13u);
  EXPECT_EQ(parse_color_prefix("#abc")->consumed, 4u);
  EXPECT_EQ(parse_color_prefix("10, 20, 30, 40 and more")->consumed, 14u);
}

TEST(ParseColor, NanNeverBecomesAnUndefinedCast) {
  const auto nan = parse_color("cmyk(nan,nan,nan,nan)").value();
  const Rgb rgb = to_rgb(nan);
  EXPECT_EQ(rgb, (Rgb{0, 0, 0}));
  EXPECT_EQ(to_rgb(parse_color("hsb(nan, nan%, nan%)").value()), (Rgb{0, 0, 0}));
  EXPECT_EQ(to_rgb(parse_color("hsl(-inf, 100, 50)").value()), (Rgb{255, 0, 0}));
}

TEST(Conversions, Models) {
  const ColorValue dodger = Hex{30, 144, 255};
  EXPECT_EQ(to_hex_string(dodger), "#1E90FF");
  EXPECT_EQ(to_string(ColorValue{to_rgb(dodger)}), "rgb(30, 144, 255)");
  EXPECT_EQ(to_string(ColorValue{to_hsl(dodger)}), "hsl(210, 100.0%, 55.9%)");
  EXPECT_EQ(to_string(ColorValue{to_hsb(dodger)}), "hsb(210, 88.2%, 100.0%)");
  EXPECT_EQ(to_string(ColorValue{to_cmyk(dodger)}), "cmyk(88.0%, 44.0%, 0.0%, 0.0%)");
  EXPECT_EQ(to_string(ColorValue{to_cmyk(Hex{0, 0, 0})}), "cmyk(0.0%, 0.0%, 0.0%, 100.0%)");
  EXPECT_EQ(to_string(ColorValue{to_hsb(Hex{128, 128, 128})}), "hsb(0, 0.0%, 50.2%)");
  EXPECT_EQ(to_rgb(Hsl{209.6f, 100, 55.88f}), (Rgb{30, 144, 255}));
  EXPECT_EQ(to_rgb(Hsb{0, 0, 50}), (Rgb{128, 128, 128}));
  EXPECT_EQ(to_rgb(Hsb{300, 100, 100}), (Rgb{255, 0, 255}));
  EXPECT_EQ(to_rgb(Cmyk{0, 100, 100, 0}), (Rgb{255, 0, 0}));
  EXPECT_EQ(to_rgb(Cmyk{200, 0, 0, 50}), (Rgb{0, 128, 128}));
}

}  // namespace
}  // namespace velmarin::color
