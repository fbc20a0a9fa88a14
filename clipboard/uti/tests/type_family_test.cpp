#include "clipboard/uti/type_family.hpp"

#include <gtest/gtest.h>

namespace velmarin::clipboard {
namespace {

std::string hex(color::Rgb c) { return color::to_hex_string(color::ColorValue{c}); }

TEST(TypeFamilies, MostSpecificRow) {
  struct Case {
    std::string id;
    std::string family;
    std::string color;
  };
  const std::vector<Case> cases{
      {"public.png", "image", "#6843B1"},
      {"public.utf8-plain-text", "document", "#3967AC"},
      {"public.html", "source_code", "#566273"},
      {"org.openxmlformats.wordprocessingml.document", "document", "#185ABD"},
      {"public.svg-image", "image", "#6843B1"},
      {"com.apple.keynote.key", "presentation", "#3D6FA3"},
      {"com.apple.quicktime-movie", "video", "#9C4085"},
      {"public.folder", "folder", "#B27D34"},
      {"public.swift-source", "source_code", "#566273"},
      {"public.item", "fallback", "#667085"},
      {"no.such.type", "fallback", "#667085"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(name(type_family_of(c.id)), c.family);
    EXPECT_EQ(hex(type_accent_color_of(c.id)), c.color);
  }
  EXPECT_EQ(static_cast<int>(TypeFamily::security), 18);
}

}  // namespace
}  // namespace velmarin::clipboard
