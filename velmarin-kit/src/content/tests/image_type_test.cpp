#include "velmarin-kit/src/content/image_type.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmarin::kit::content {
namespace {

std::string_view of(std::string_view bytes) {
  const std::vector<std::uint8_t> b(bytes.begin(), bytes.end());
  return image_type_ids(b);
}

TEST(ImageTypeIds, FirstBytesInTheTestOrder) {
  using namespace std::string_view_literals;
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"\x89PNG\r\n"sv, "public.png"},
      {"\x89PN"sv, "public.image"},
      {"\xFF\xD8\xFF"sv, "public.jpeg"},
      {"BM"sv, "com.microsoft.bmp"},
      {"BMx"sv, "com.microsoft.bmp"},
      {"B"sv, "public.image"},
      {""sv, "public.image"},
      {"GIF89a"sv, "com.compuserve.gif"},
      {"II\x2A\x00"sv, "public.tiff"},
      {"MM\x00\x2A"sv, "public.tiff"},
      {"MM\x2A\x00"sv, "public.image"},
      {"RIFF\x10\x00\x00\x00WEBP"sv, "org.webmproject.webp"},
      {"RIFF\x10\x00\x00\x00WEB"sv, "public.image"},  // 11 bytes
      {"\x00\x00\x00\x18" "ftypheic"sv, "public.heic"},
      {"\x00\x00\x00\x18" "ftypmsf1"sv, "public.heic"},
      {"\x00\x00\x00\x18" "ftypavif"sv, "public.image"},
  };
  for (const auto& [bytes, type] : cases) {
    EXPECT_EQ(of(bytes), type) << testing::PrintToString(std::string(bytes));
  }
}

}  // namespace
}  // namespace velmarin::kit::content
