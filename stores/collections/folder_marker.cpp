#include "stores/collections/folder_marker.hpp"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <memory>

namespace velmarin::collections {
namespace {

constexpr std::size_t kMaxBytes = 64;

bool is_control(UChar32 c) { return c <= 0x1F || (c >= 0x7F && c <= 0x9F); }

// The characters Unicode marks as white space.
bool is_blank(UChar32 c) { return u_hasBinaryProperty(c, UCHAR_WHITE_SPACE); }

// Visits every code point; a malformed sequence is seen as U+FFFD. Stops when `f` says so.
template <class F>
void for_each_code_point(std::string_view text, F f) {
  const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(text.size());
  std::int32_t i = 0;
  while (i < length) {
    UChar32 c;
    U8_NEXT_OR_FFFD(s, i, length, c);
    if (!f(c)) return;
  }
}

bool has_control(std::string_view text) {
  bool found = false;
  for_each_code_point(text, [&](UChar32 c) { return !(found = is_control(c)); });
  return found;
}

bool all_blank(std::string_view text) {
  bool blank = true;
  for_each_code_point(text, [&](UChar32 c) { return (blank = is_blank(c)); });
  return blank;
}

bool single_grapheme_cluster(std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> it(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status) || !it) return false;
  const icu::UnicodeString u = icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
  it->setText(u);
  const std::int32_t first_end = it->next();
  return first_end != icu::BreakIterator::DONE && first_end == u.length();
}

}  // namespace

std::expected<void, std::string> validate_glyph(std::string_view glyph) {
  if (glyph.empty() || glyph.size() > kMaxBytes) {
    return std::unexpected("glyph must contain 1 to 64 UTF-8 bytes");
  }
  if (has_control(glyph) || all_blank(glyph)) {
    return std::unexpected("glyph cannot contain control characters or be blank");
  }
  if (!single_grapheme_cluster(glyph)) {
    return std::unexpected("glyph must be exactly one grapheme cluster");
  }
  return {};
}

std::expected<void, std::string> validate_folder_marker(const FolderMarker& marker) {
  if (const auto* color = std::get_if<ColorMarker>(&marker)) {
    if (color->value.empty() || color->value.size() > kMaxBytes) {
      return std::unexpected("color must contain 1 to 64 UTF-8 bytes");
    }
    if (has_control(color->value))
      return std::unexpected("color cannot contain control characters");
    return {};
  }
  if (const auto* glyph = std::get_if<GlyphMarker>(&marker)) return validate_glyph(glyph->value);
  return {};
}

}  // namespace velmarin::collections
