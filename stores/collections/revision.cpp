#include "stores/collections/revision.hpp"

namespace velmarin::collections::v2 {

std::expected<Revision, std::string> deserialize_revision(std::string_view text) {
  auto read = record::read_text<Revision>(text);
  if (!read) return std::unexpected(read.error().to_string());
  return std::move(*read);
}

std::expected<std::string, std::string> serialize_revision(const Revision& revision) {
  auto text = record::write_text(revision);
  if (!text) return std::unexpected(text.error().to_string());
  return std::move(*text);
}

}  // namespace velmarin::collections::v2
