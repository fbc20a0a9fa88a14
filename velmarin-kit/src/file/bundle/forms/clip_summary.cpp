#include "velmarin-kit/src/file/bundle/forms/clip_summary.hpp"

#include "velmarin-kit/src/file/bundle/forms/clip_source_form.hpp"

namespace velmarin::kit::file::bundle::forms {

namespace {

using namespace record;

// The source in its bundle form; the column form of the same records is declared elsewhere.
struct SourceCodec {
  Result<void> read(Source& s, db::ClipSource& out) const { return read_clip_source(s, out); }
  WriteResult write(Writer& w, const db::ClipSource& v) const { return write_clip_source(w, v); }
};

constexpr auto summary_form() {
  return record_form<ClipSummary>("ClipSummary", field("id", &ClipSummary::id),
                                  field("source", &ClipSummary::source).with(SourceCodec{}),
                                  field("content", &ClipSummary::content));
}

}  // namespace

record::Result<ClipSummary> deserialize_clip_summary(std::string_view text) {
  TextSource s(text);
  ClipSummary out;
  if (auto r = summary_form().read(s, out); !r) {
    return std::unexpected(s.locate(std::move(r.error())));
  }
  VELMARIN_TRY(s.finish());
  return out;
}

record::Result<std::string> serialize_clip_summary(const ClipSummary& summary) {
  std::string out;
  Writer w(out);
  VELMARIN_TRY(summary_form().write(w, summary));
  return out;
}

record::Result<void> deserialize_clip_content_summary(record::Source& s, ClipContentSummary& out) {
  return Codec<ClipContentSummary>::read(s, out);
}

record::Result<void> deserialize_clip_item_summaries(record::Source& s,
                                                     std::vector<ClipItemSummary>& out) {
  return Codec<std::vector<ClipItemSummary>>::read(s, out);
}

record::Result<void> deserialize_clip_entry_summaries(record::Source& s,
                                                      std::vector<ClipEntrySummary>& out) {
  return Codec<std::vector<ClipEntrySummary>>::read(s, out);
}

record::Result<void> deserialize_clip_data_summary(record::Source& s, ClipDataSummary& out) {
  return Codec<ClipDataSummary>::read(s, out);
}

record::Result<void> deserialize_clip_file_summary(record::Source& s, ClipFileSummary& out) {
  return Codec<ClipFileSummary>::read(s, out);
}

record::Result<void> deserialize_clip_descriptor(record::Source& s,
                                                 clipboard::ClipDescriptor& out) {
  return Codec<clipboard::ClipDescriptor>::read(s, out);
}

record::WriteResult serialize_clip_file_ref(record::Writer& w, const clipboard::ClipFileRef& ref) {
  return Codec<clipboard::ClipFileRef>::write(w, ref);
}

record::Result<std::string> clip_file_ref_text(const clipboard::ClipFileRef& ref) {
  std::string out;
  Writer w(out);
  VELMARIN_TRY(serialize_clip_file_ref(w, ref));
  return out;
}

}  // namespace velmarin::kit::file::bundle::forms
