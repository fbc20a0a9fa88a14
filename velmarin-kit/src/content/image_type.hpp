#pragma once

// The type id of an image from its first bytes, for text recognition.

#include <cstdint>
#include <span>
#include <string_view>

namespace velmarin::kit::content {

// "public.png", "public.jpeg", "com.microsoft.bmp", "com.compuserve.gif", "public.tiff",
// "org.webmproject.webp", "public.heic", tested in that order; "public.image" otherwise.
std::string_view image_type_ids(std::span<const std::uint8_t> head);

}  // namespace velmarin::kit::content
