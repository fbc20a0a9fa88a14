#pragma once

// Reading stored clips back. Ids from a summary or a ".clipfile" come from disk, possibly from
// another device: an id must have the form of a clip or entry id before it names a file, so a
// summary can never make these readers open anything outside its bundle. Bytes are never read
// here: a rebuilt data entry refers to its file under "items".

#include <expected>
#include <filesystem>
#include <string_view>

#include "clipboard/clipboard/model.hpp"
#include "velmarin-kit/src/db/statements/clip_source.hpp"
#include "velmarin-kit/src/file/bundle/bundle_error.hpp"
#include "velmarin-kit/src/file/bundle/forms/clip_summary.hpp"
#include "velmarin-kit/src/file/bundle/storage/clip_writer.hpp"

namespace velmarin::kit::file::bundle {

// The summary of a bundle folder, its entries unchecked.
std::expected<ClipBundle, BundleError> load_bundle_parts(const std::filesystem::path& bundle);
// <clips>/<id>.clipbundle with every entry checked; an id that is not a clip id is a missing
// bundle.
std::expected<ClipBundle, BundleError> open_clip_bundle(std::string_view id,
                                                        const std::filesystem::path& clips_dir);
bool is_complete(const ClipBundle& bundle);
std::expected<forms::ClipSummary, BundleError> load_summary_file(const std::filesystem::path& path);

}  // namespace velmarin::kit::file::bundle

namespace velmarin::kit::file::bundle::storage {

struct LoadedClip {
  db::ClipSource source;
  clipboard::ClipContent content;
};

std::expected<void, BundleError> check_clip_data(const forms::ClipDataSummary& summary,
                                                 const std::filesystem::path& bundle);
std::expected<void, BundleError> check_clip_file(const forms::ClipFileSummary& summary,
                                                 const std::filesystem::path& bundle);
std::expected<clipboard::ClipData, BundleError> load_clip_data(
    const std::filesystem::path& bundle, const forms::ClipDataSummary& summary);
// The stored reference of a file entry, as its ".clipfile" holds it.
std::expected<clipboard::ClipFile, BundleError> load_clip_file(
    const std::filesystem::path& bundle, const forms::ClipFileSummary& summary);
std::expected<LoadedClip, BundleError> load_clip(const std::filesystem::path& bundle,
                                                 const forms::ClipSummary& summary);

}  // namespace velmarin::kit::file::bundle::storage
