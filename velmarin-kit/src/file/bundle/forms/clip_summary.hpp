#pragma once

// The summary of a stored clip ("info.clipsummary" in its bundle): the clip's id, its source
// and, per item, the type and size of each data and file entry, without the data. Compact
// text, keys in the order below; "source_language" is left out when absent.
//
//   {"id":"<64 hex>","source":{...},"content":{"items":[{"entries":[{"data":{"inner":
//    {"id":"<64 hex>","descriptor":{"type":"public.utf8-plain-text"},"size":5}}}]}],
//    "change_time":1700000000000,"change_count":7}}

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/record/record.hpp"
#include "clipboard/clipboard/model.hpp"
#include "velmarin-kit/src/db/statements/clip_source.hpp"

namespace velmarin::kit::file::bundle::forms {

struct ClipDataSummary {
  std::string id;  // the entry's digest, naming its data in the bundle
  clipboard::ClipDescriptor descriptor;
  std::uint64_t size = 0;
  friend bool operator==(const ClipDataSummary&, const ClipDataSummary&) = default;
};

struct ClipFileSummary {
  std::string id;
  clipboard::ClipDescriptor descriptor;
  std::uint64_t size = 0;
  std::optional<std::string> name;
  friend bool operator==(const ClipFileSummary&, const ClipFileSummary&) = default;
};

// The two variants each hold their summary under "inner".
struct DataEntrySummary {
  ClipDataSummary inner;
  friend bool operator==(const DataEntrySummary&, const DataEntrySummary&) = default;
};
struct FileEntrySummary {
  ClipFileSummary inner;
  friend bool operator==(const FileEntrySummary&, const FileEntrySummary&) = default;
};
using ClipEntrySummary = std::variant<DataEntrySummary, FileEntrySummary>;

struct ClipItemSummary {
  std::vector<ClipEntrySummary> entries;
  friend bool operator==(const ClipItemSummary&, const ClipItemSummary&) = default;
};

struct ClipContentSummary {
  std::vector<ClipItemSummary> items;
  std::uint64_t change_time = 0;  // Unix milliseconds
  std::uint64_t change_count = 0;
  std::optional<std::string> source_language;
  friend bool operator==(const ClipContentSummary&, const ClipContentSummary&) = default;
};

struct ClipSummary {
  std::string id;  // the clip's content id, naming its bundle
  db::ClipSource source;
  ClipContentSummary content;
};

// The whole document: one value, only blanks around it.
record::Result<ClipSummary> deserialize_clip_summary(std::string_view text);
record::Result<std::string> serialize_clip_summary(const ClipSummary& summary);

// Each reads one value at the source's position.
record::Result<void> deserialize_clip_content_summary(record::Source& s, ClipContentSummary& out);
record::Result<void> deserialize_clip_item_summaries(record::Source& s,
                                                     std::vector<ClipItemSummary>& out);
record::Result<void> deserialize_clip_entry_summaries(record::Source& s,
                                                      std::vector<ClipEntrySummary>& out);
record::Result<void> deserialize_clip_data_summary(record::Source& s, ClipDataSummary& out);
record::Result<void> deserialize_clip_file_summary(record::Source& s, ClipFileSummary& out);
record::Result<void> deserialize_clip_descriptor(record::Source& s,
                                                 clipboard::ClipDescriptor& out);

// The "clipfile" part beside a stored file, and the reference inside an icon's storage.
record::WriteResult serialize_clip_file_ref(record::Writer& w, const clipboard::ClipFileRef& ref);
record::Result<std::string> clip_file_ref_text(const clipboard::ClipFileRef& ref);

// ---- JSON forms -----------------------------------------------------------------------------

constexpr auto json_form(record::tag<ClipDataSummary>) {
  using namespace record;
  return record_form<ClipDataSummary>("ClipDataSummary", field("id", &ClipDataSummary::id),
                                      field("descriptor", &ClipDataSummary::descriptor),
                                      field("size", &ClipDataSummary::size));
}

constexpr auto json_form(record::tag<ClipFileSummary>) {
  using namespace record;
  return record_form<ClipFileSummary>("ClipFileSummary", field("id", &ClipFileSummary::id),
                                      field("descriptor", &ClipFileSummary::descriptor),
                                      field("size", &ClipFileSummary::size),
                                      field("name", &ClipFileSummary::name));
}

constexpr auto json_form(record::tag<ClipEntrySummary>) {
  using namespace record;
  return external_enum<ClipEntrySummary>(
      "ClipEntrySummary",
      struct_variant<DataEntrySummary>("Data", "data", field("inner", &DataEntrySummary::inner))
          .reads("data", "Data"),
      struct_variant<FileEntrySummary>("File", "file", field("inner", &FileEntrySummary::inner))
          .reads("file", "File"));
}

constexpr auto json_form(record::tag<ClipItemSummary>) {
  using namespace record;
  return record_form<ClipItemSummary>("ClipItemSummary",
                                      field("entries", &ClipItemSummary::entries));
}

constexpr auto json_form(record::tag<ClipContentSummary>) {
  using namespace record;
  return record_form<ClipContentSummary>(
      "ClipContentSummary", field("items", &ClipContentSummary::items),
      field("change_time", &ClipContentSummary::change_time),
      field("change_count", &ClipContentSummary::change_count),
      field("source_language", &ClipContentSummary::source_language)
          .or_default()
          .skip_if_absent());
}

}  // namespace velmarin::kit::file::bundle::forms
