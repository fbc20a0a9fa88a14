#include "velmarin-kit/src/records/snapshot_source.hpp"

#include "velmarin-kit/src/records/enum_words.hpp"

namespace velmarin::kit::docs {

record::Result<SnapshotSource> snapshot_source_from_str(std::string_view word) {
  return records::enum_from_word<SnapshotSource>(word);
}

std::string_view snapshot_source_word(SnapshotSource source) { return records::enum_word(source); }

}  // namespace velmarin::kit::docs
