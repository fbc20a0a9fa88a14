#include "velmarin-kit/src/content/image_type.hpp"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace velmarin::kit::content {
namespace {

bool has_at(std::span<const std::uint8_t> b, std::size_t at, std::string_view bytes) {
  return b.size() >= at + bytes.size() &&
         std::equal(bytes.begin(), bytes.end(), b.begin() + static_cast<std::ptrdiff_t>(at),
                    [](char x, std::uint8_t y) { return static_cast<std::uint8_t>(x) == y; });
}

}  // namespace

std::string_view image_type_ids(std::span<const std::uint8_t> b) {
  using namespace std::string_view_literals;
  if (has_at(b, 0, "\x89PNG"sv)) return "public.png";
  if (has_at(b, 0, "\xFF\xD8\xFF"sv)) return "public.jpeg";
  if (has_at(b, 0, "BM"sv)) return "com.microsoft.bmp";
  if (has_at(b, 0, "GIF8"sv)) return "com.compuserve.gif";
  if (has_at(b, 0, "II\x2A\x00"sv) || has_at(b, 0, "MM\x00\x2A"sv)) return "public.tiff";
  if (b.size() >= 12 && has_at(b, 0, "RIFF"sv) && has_at(b, 8, "WEBP"sv)) {
    return "org.webmproject.webp";
  }
  if (b.size() >= 12 && has_at(b, 4, "ftyp"sv)) {
    for (std::string_view brand : {"heic"sv, "heix"sv, "mif1"sv, "msf1"sv}) {
      if (has_at(b, 8, brand)) return "public.heic";
    }
  }
  return "public.image";
}

}  // namespace velmarin::kit::content
