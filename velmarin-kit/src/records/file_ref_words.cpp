#include "velmarin-kit/src/records/file_ref_words.hpp"

#include "velmarin-kit/src/records/enum_words.hpp"

namespace velmarin::kit::file {

namespace detail {

record::Result<void> EntryKindForm::read(record::Source& s, FileEntryKind& out) const {
  if (s.path() == record::InputPath::buffered) {
    if (VELMARIN_TRY(s.peek()) == record::Token::number) {
      const record::Number n = VELMARIN_TRY(s.take_number());
      if (n.kind != record::Number::Kind::u64) {
        return std::unexpected(record::Error::invalid_type(n.found(), "string or map"));
      }
      if (n.u > static_cast<std::uint64_t>(FileEntryKind::Symlink)) {
        return std::unexpected(record::Error::invalid_value(n.found(), "variant index 0 <= i < 4"));
      }
      out = static_cast<FileEntryKind>(n.u);
      return {};
    }
  }
  return words_.read(s, out);
}

}  // namespace detail

record::Result<FileEntryKind> entry_kind_from_str(std::string_view word) {
  return records::enum_from_word<FileEntryKind>(word);
}
record::Result<FileEntryKind> entry_kind_from_bytes(std::span<const std::uint8_t> word) {
  return records::enum_from_word_bytes<FileEntryKind>(word);
}
std::string_view entry_kind_word(FileEntryKind kind) { return records::enum_word(kind); }

record::Result<PathStyle> path_style_from_str(std::string_view word) {
  return records::enum_from_word<PathStyle>(word);
}
record::Result<PathStyle> path_style_from_bytes(std::span<const std::uint8_t> word) {
  return records::enum_from_word_bytes<PathStyle>(word);
}
std::string_view path_style_word(PathStyle style) { return records::enum_word(style); }

}  // namespace velmarin::kit::file
