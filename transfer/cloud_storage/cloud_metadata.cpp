#include "transfer/cloud_storage/cloud_metadata.hpp"

#include <utility>

#include "base/utf8.hpp"

namespace velmarin::cloud_storage {

record::Result<Metadata> read_metadata(std::string_view text) {
  return record::read_text<Metadata>(text);
}

}  // namespace velmarin::cloud_storage

namespace velmarin::kit::cloud_sync {

record::Result<std::string> metadata_json(const cloud_storage::Metadata& metadata) {
  // The writer would repair such bytes, and the stored text would then name another object.
  const std::pair<std::string_view, const std::optional<std::string>*> texts[] = {
      {"name", &metadata.name}, {"sha1", &metadata.sha1}, {"etag", &metadata.etag}};
  for (const auto& [key, text] : texts) {
    if (*text && !base::is_valid_utf8(**text)) {
      return std::unexpected(record::Error::custom(fmt::format("`{}` is not valid UTF-8", key)));
    }
  }
  return record::write_text(metadata);
}

}  // namespace velmarin::kit::cloud_sync
