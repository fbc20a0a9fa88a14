#pragma once

// A folder's marker (nothing, a colour or one glyph) and the rules every stored marker meets.

#include <expected>
#include <string>
#include <string_view>
#include <variant>

namespace velmarin::collections {

struct NoMarker {
  friend bool operator==(const NoMarker&, const NoMarker&) = default;
};
struct ColorMarker {
  std::string value;  // as the user interface gives it: a name or a hexadecimal code
  friend bool operator==(const ColorMarker&, const ColorMarker&) = default;
};
struct GlyphMarker {
  std::string value;  // one grapheme cluster
  friend bool operator==(const GlyphMarker&, const GlyphMarker&) = default;
};

// Stored as marker_kind 0, 1 and 2, in this order.
using FolderMarker = std::variant<NoMarker, ColorMarker, GlyphMarker>;

// 1 to 64 UTF-8 bytes, no control character, not blank, exactly one extended grapheme
// cluster. The failure is the rule's message.
std::expected<void, std::string> validate_glyph(std::string_view glyph);

// None passes; a colour needs 1 to 64 bytes and no control character (blanks pass); a glyph
// follows validate_glyph. The failure is the rule's message.
std::expected<void, std::string> validate_folder_marker(const FolderMarker& marker);

}  // namespace velmarin::collections
