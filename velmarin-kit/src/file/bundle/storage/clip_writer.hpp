#pragma once

// Writing a clip into its bundle, <clips>/<clip id>.clipbundle:
//
//   items/<entry hash>.<ext|clipdata>   the bytes of a data entry, written once
//   items/<file id>.clipfile            the reference of a file entry (compact JSON)
//   files/                              copies of referenced files (made by the mode)
//   info.clipsummary                    the summary, written last: a bundle without it is
//                                       incomplete
//
// Every file goes through the whole-file write of atomic_file.hpp.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "clipboard/clipboard/model.hpp"
#include "velmarin-kit/src/db/statements/clip_source.hpp"
#include "velmarin-kit/src/file/bundle/bundle_error.hpp"
#include "velmarin-kit/src/file/bundle/forms/clip_summary.hpp"
#include "velmarin-kit/src/file/bundle/storage/atomic_file.hpp"

namespace velmarin::kit::file::bundle {

// What happens to the file a file entry names: None and Link keep the reference alone, Move
// and Copy place the file (or folder) under "files" and refer to that copy.
enum class FileStoreMode : std::uint8_t { None, Move, Copy, Link };
std::string_view file_store_mode_name(FileStoreMode mode);  // "None", "Move", "Copy", "Link"

// A written or opened bundle: its summary and its folder as text.
struct ClipBundle {
  forms::ClipSummary summary;
  std::string path;
};

inline constexpr std::string_view kSummaryFileName = "info.clipsummary";

// The log field "clip": the first eight bytes of the id, or the whole id when they do not end
// on a character boundary.
std::string short_clip_id(std::string_view id);

// 64 lower-case hex digits.
bool is_clip_id(std::string_view id);
// A clip id, or "local-ref:v1:" and a clip id.
bool is_entry_id(std::string_view id);

std::expected<ClipBundle, BundleError> save_clip_bundle(
    const db::ClipSource& source, const clipboard::ClipContent& content,
    const std::filesystem::path& clips_dir, FileStoreMode mode,
    const storage::FileOps& ops = storage::system_file_ops());

// Copies a file, or a folder with its tree (a link inside it to a regular file is copied as
// that file; other links are skipped). A failed folder copy removes what it made.
std::expected<void, BundleError> copy_path(const std::filesystem::path& from,
                                           const std::filesystem::path& to);

std::expected<void, BundleError> write_bundle_summary(
    const ClipBundle& bundle, const storage::FileOps& ops = storage::system_file_ops());

}  // namespace velmarin::kit::file::bundle

namespace velmarin::kit::file::bundle::storage {

// Names under "files" already given in this save, with the source each was given to: a later
// entry of the same name from another source gets "<stem> (n)<.ext>" (n from 2), so two files
// called alike never become one.
using PlacedNames = std::map<std::string, std::string>;

std::expected<forms::ClipSummary, BundleError> write_clip(const std::filesystem::path& bundle,
                                                          const db::ClipSource& source,
                                                          const clipboard::ClipContent& content,
                                                          FileStoreMode mode,
                                                          const FileOps& ops = system_file_ops());

std::expected<forms::ClipContentSummary, BundleError> store_content(
    const clipboard::ClipContent& content, const std::filesystem::path& bundle,
    FileStoreMode mode, const FileOps& ops = system_file_ops());
std::expected<std::vector<forms::ClipEntrySummary>, BundleError> store_item(
    const clipboard::ClipItem& item, const std::filesystem::path& bundle, FileStoreMode mode,
    const FileOps& ops = system_file_ops());
std::expected<std::vector<forms::ClipEntrySummary>, BundleError> store_item(
    const clipboard::ClipItem& item, const std::filesystem::path& bundle, FileStoreMode mode,
    PlacedNames& placed, const FileOps& ops = system_file_ops());
std::expected<forms::ClipDataSummary, BundleError> store_clip_data(
    const clipboard::ClipData& data, const std::filesystem::path& bundle,
    const FileOps& ops = system_file_ops());
std::expected<forms::ClipFileSummary, BundleError> store_clip_file(
    const clipboard::ClipFile& file, const std::filesystem::path& bundle, FileStoreMode mode,
    const FileOps& ops = system_file_ops());
std::expected<forms::ClipFileSummary, BundleError> store_clip_file(
    const clipboard::ClipFile& file, const std::filesystem::path& bundle, FileStoreMode mode,
    PlacedNames& placed, const FileOps& ops = system_file_ops());

}  // namespace velmarin::kit::file::bundle::storage
