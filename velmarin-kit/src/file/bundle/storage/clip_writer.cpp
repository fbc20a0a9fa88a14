#include "velmarin-kit/src/file/bundle/storage/clip_writer.hpp"

#include <algorithm>
#include <span>
#include <system_error>
#include <utility>

#include "base/expected.hpp"
#include "base/log.hpp"
#include "clipboard/clipboard/identities.hpp"
#include "clipboard/clipboard/paths.hpp"
#include "clipboard/uti/uti.hpp"

namespace velmarin::kit::file::bundle {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kBundleTarget = "velmarin_kit::file::bundle";
constexpr std::string_view kStorageTarget = "velmarin_kit::file::bundle::storage";

BundleError io(std::error_code ec) { return BundleErrorCases::Io{base::IoError(ec)}; }

BundleError not_dir(const fs::path& path) {
  return BundleErrorCases::InvalidPath{PathError{PathErrorKind::NotDir, path}};
}

std::expected<void, BundleError> require_dir(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_directory(path, ec)) return std::unexpected(not_dir(path));
  return {};
}

std::expected<void, BundleError> create_dirs(const fs::path& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  if (ec) return std::unexpected(io(ec));
  return {};
}

std::span<const std::uint8_t> as_bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::expected<void, BundleError> write_summary_file(const fs::path& bundle,
                                                    const forms::ClipSummary& summary,
                                                    const storage::FileOps& ops) {
  auto text = forms::serialize_clip_summary(summary);
  if (!text) return std::unexpected(BundleError(BundleErrorCases::Json{std::move(text.error())}));
  // The rename replaces the old summary whole; it is never deleted first, so a failed write
  // leaves the bundle as it was.
  return storage::write_file_atomic(bundle / kSummaryFileName, as_bytes(*text), ops);
}

bool is_lower_hex(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

void log_skipped(std::string_view reason) {
  base::log::write(base::log::Level::Warn, kBundleTarget, "",
                   {{"event", "copy.skipped"}, {"reason", std::string(reason)}});
}

std::error_code copy_tree(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::create_directories(to, ec);
  if (ec) return ec;
  fs::recursive_directory_iterator it(from, fs::directory_options::none, ec);
  if (ec) return ec;
  for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) return ec;
    const fs::path& path = it->path();
    const fs::path relative = path.lexically_relative(from);
    if (relative.empty() || *relative.begin() == "..") {
      log_skipped("outside_source");
      continue;
    }
    const fs::path target = to / relative;
    if (it->is_symlink(ec)) {
      if (fs::is_regular_file(path, ec)) {
        fs::copy_file(path, target, fs::copy_options::overwrite_existing, ec);
        if (ec) return ec;
      } else {
        log_skipped("symlink_not_file");
      }
    } else if (it->is_directory(ec)) {
      fs::create_directories(target, ec);
      if (ec) return ec;
    } else {
      fs::copy_file(path, target, fs::copy_options::overwrite_existing, ec);
      if (ec) return ec;
    }
  }
  return ec;
}

// "<stem> (n)<.ext>" from n = 2 on, the first one this save has not given to another source.
std::string placed_name(const std::string& name, const std::string& source,
                        storage::PlacedNames& placed) {
  auto free_for = [&](const std::string& candidate) {
    const auto it = placed.find(candidate);
    return it == placed.end() || it->second == source;
  };
  std::string chosen = name;
  if (!free_for(chosen)) {
    const fs::path as_path(name);
    const std::string stem = as_path.stem().string();
    const std::string ext = as_path.extension().string();
    for (int n = 2; !free_for(chosen = stem + " (" + std::to_string(n) + ")" + ext); ++n) {
    }
  }
  placed.emplace(chosen, source);
  return chosen;
}

}  // namespace

std::expected<void, BundleError> copy_path(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  if (!fs::is_directory(from, ec)) {
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec) return std::unexpected(io(ec));
    return {};
  }
  if (const auto failed = copy_tree(from, to)) {
    std::error_code cleanup;
    fs::remove_all(to, cleanup);
    if (cleanup) {
      base::log::write(base::log::Level::Warn, kBundleTarget, "partial copy left behind",
                       {{"event", "copy.cleanup_failed"}, {"error", cleanup.message()}});
    }
    return std::unexpected(io(failed));
  }
  return {};
}

std::string_view file_store_mode_name(FileStoreMode mode) {
  switch (mode) {
    case FileStoreMode::None: return "None";
    case FileStoreMode::Move: return "Move";
    case FileStoreMode::Copy: return "Copy";
    case FileStoreMode::Link: return "Link";
  }
  return "None";
}

std::string short_clip_id(std::string_view id) {
  if (id.size() <= 8) return std::string(id);
  const auto next = static_cast<unsigned char>(id[8]);
  if ((next & 0xC0) == 0x80) return std::string(id);
  return std::string(id.substr(0, 8));
}

bool is_clip_id(std::string_view id) { return id.size() == 64 && is_lower_hex(id); }

bool is_entry_id(std::string_view id) {
  if (id.starts_with(clipboard::kLocalRefPrefix)) id.remove_prefix(clipboard::kLocalRefPrefix.size());
  return is_clip_id(id);
}

std::expected<ClipBundle, BundleError> save_clip_bundle(const db::ClipSource& source,
                                                        const clipboard::ClipContent& content,
                                                        const fs::path& clips_dir,
                                                        FileStoreMode mode,
                                                        const storage::FileOps& ops) {
  const std::string id = clipboard::content_id(content);
  fs::path bundle = clips_dir / id;
  bundle.replace_extension("clipbundle");
  VELMARIN_TRY(create_dirs(bundle));
  VELMARIN_TRY(require_dir(bundle));
  auto summary = VELMARIN_TRY(storage::write_clip(bundle, source, content, mode, ops));
  base::log::write(base::log::Level::Debug, kBundleTarget, "",
                   {{"event", "bundle.saved"}, {"clip", short_clip_id(id)}});
  return ClipBundle{std::move(summary), path_text(bundle)};
}

std::expected<void, BundleError> write_bundle_summary(const ClipBundle& bundle,
                                                      const storage::FileOps& ops) {
  return write_summary_file(fs::path(bundle.path), bundle.summary, ops);
}

}  // namespace velmarin::kit::file::bundle

namespace velmarin::kit::file::bundle::storage {

namespace fs = std::filesystem;

std::expected<forms::ClipDataSummary, BundleError> store_clip_data(
    const clipboard::ClipData& data, const fs::path& bundle, const FileOps& ops) {
  VELMARIN_TRY(require_dir(bundle));
  const std::string hash = clipboard::entry_hash(data.storage);
  std::string ext = "clipdata";
  if (const auto* record = clipboard::lookup_uti(data.descriptor.type)) {
    if (const auto preferred = record->preferred_extension()) ext = std::string(*preferred);
  }
  const fs::path path = bundle / "items" / (hash + "." + ext);
  forms::ClipDataSummary summary{hash, data.descriptor, 0};
  const auto* memory = std::get_if<clipboard::InMemory>(&data.storage);
  const auto* disk = std::get_if<clipboard::OnDisk>(&data.storage);
  summary.size = memory ? memory->bytes.size() : disk->asset.reference.size;

  std::error_code ec;
  if (fs::is_regular_file(path, ec)) {
    // Named by the hash of its bytes: the file already holds them.
    base::log::write(base::log::Level::Debug, kStorageTarget, "",
                     {{"event", "data.skipped"}, {"reason", "exists"}});
    return summary;
  }
  if (memory) {
    VELMARIN_TRY(write_file_atomic(path, memory->bytes, ops));
  } else {
    VELMARIN_TRY(copy_file_atomic(clipboard::os_path_text(disk->asset.reference.path), path, ops));
  }
  return summary;
}

std::expected<forms::ClipFileSummary, BundleError> store_clip_file(const clipboard::ClipFile& file,
                                                                   const fs::path& bundle,
                                                                   FileStoreMode mode,
                                                                   const FileOps& ops) {
  PlacedNames placed;
  return store_clip_file(file, bundle, mode, placed, ops);
}

// Moves or copies the file into "files" unless it is there already, and gives the entry that
// refers to the copy.
static std::expected<clipboard::ClipFile, BundleError> place_file(const clipboard::ClipFile& file,
                                                           const fs::path& bundle,
                                                           FileStoreMode mode,
                                                           PlacedNames& placed) {
  const std::string source = clipboard::os_path_text(file.asset.reference.path);
  std::error_code ec;
  if (!fs::exists(source, ec)) {
    return std::unexpected(
        BundleError(BundleErrorCases::InvalidPath{PathError{PathErrorKind::NotExists, source}}));
  }
  const std::string name =
      placed_name(std::string(*clipboard::path_file_name(file.asset.reference.path)), source, placed);
  const fs::path dest = bundle / "files" / name;
  const bool same = fs::path(source).lexically_normal() == dest.lexically_normal();
  if (!same && !fs::exists(dest, ec)) {
    if (mode == FileStoreMode::Move) {
      fs::rename(source, dest, ec);
      if (ec) return std::unexpected(io(ec));
    } else {
      VELMARIN_TRY(copy_path(source, dest));
    }
  }
  auto rebuilt = clipboard::file_from_local_path(dest.string());
  if (!rebuilt) return std::unexpected(BundleError(BundleErrorCases::InvalidFileAsset{dest}));
  return std::move(*rebuilt);
}

std::expected<forms::ClipFileSummary, BundleError> store_clip_file(const clipboard::ClipFile& given,
                                                                   const fs::path& bundle,
                                                                   FileStoreMode mode,
                                                                   PlacedNames& placed,
                                                                   const FileOps& ops) {
  VELMARIN_TRY(require_dir(bundle));
  VELMARIN_TRY(create_dirs(bundle / "items"));
  VELMARIN_TRY(create_dirs(bundle / "files"));
  if (!clipboard::path_file_name(given.asset.reference.path)) {
    return std::unexpected(BundleError(BundleErrorCases::InvalidPath{
        PathError{PathErrorKind::NoFileName, clipboard::os_path_text(given.asset.reference.path)}}));
  }
  clipboard::ClipFile file = given;
  if (mode == FileStoreMode::Move || mode == FileStoreMode::Copy) {
    file = VELMARIN_TRY(place_file(given, bundle, mode, placed));
  }
  const clipboard::ClipFileRef& ref = file.asset.reference;
  // The id names a file in the bundle and may come from another device.
  if (!is_entry_id(ref.id.query)) {
    return std::unexpected(BundleError(BundleErrorCases::InvalidSummaryFiled{SummaryField::Id}));
  }
  forms::ClipFileSummary summary{ref.id.query, file.descriptor, ref.size, std::nullopt};
  if (const auto name = clipboard::path_file_name(ref.path)) summary.name = std::string(*name);

  auto text = forms::clip_file_ref_text(ref);
  if (!text) return std::unexpected(BundleError(BundleErrorCases::Json{std::move(text.error())}));
  VELMARIN_TRY(write_file_atomic(bundle / "items" / (summary.id + ".clipfile"), as_bytes(*text), ops));
  base::log::write(base::log::Level::Debug, kStorageTarget, "",
                   {{"event", "file.saved"},
                    {"action", std::string(file_store_mode_name(mode))},
                    {"bytes", std::to_string(summary.size)}});
  return summary;
}

std::expected<std::vector<forms::ClipEntrySummary>, BundleError> store_item(
    const clipboard::ClipItem& item, const fs::path& bundle, FileStoreMode mode,
    const FileOps& ops) {
  PlacedNames placed;
  return store_item(item, bundle, mode, placed, ops);
}

std::expected<std::vector<forms::ClipEntrySummary>, BundleError> store_item(
    const clipboard::ClipItem& item, const fs::path& bundle, FileStoreMode mode,
    PlacedNames& placed, const FileOps& ops) {
  VELMARIN_TRY(require_dir(bundle));
  std::vector<forms::ClipEntrySummary> out;
  out.reserve(item.entries.size());
  for (const auto& entry : item.entries) {
    if (const auto* data = std::get_if<clipboard::ClipData>(&entry)) {
      out.emplace_back(forms::DataEntrySummary{VELMARIN_TRY(store_clip_data(*data, bundle, ops))});
    } else {
      out.emplace_back(forms::FileEntrySummary{
          VELMARIN_TRY(
          store_clip_file(std::get<clipboard::ClipFile>(entry), bundle, mode, placed, ops))});
    }
  }
  return out;
}

std::expected<forms::ClipContentSummary, BundleError> store_content(
    const clipboard::ClipContent& content, const fs::path& bundle, FileStoreMode mode,
    const FileOps& ops) {
  VELMARIN_TRY(require_dir(bundle));
  forms::ClipContentSummary out{{}, content.change_time, content.change_count,
                                content.source_language};
  out.items.reserve(content.items.size());
  PlacedNames placed;
  for (const auto& item : content.items) {
    out.items.push_back({VELMARIN_TRY(store_item(item, bundle, mode, placed, ops))});
  }
  return out;
}

std::expected<forms::ClipSummary, BundleError> write_clip(const fs::path& bundle,
                                                          const db::ClipSource& source,
                                                          const clipboard::ClipContent& content,
                                                          FileStoreMode mode, const FileOps& ops) {
  VELMARIN_TRY(require_dir(bundle));
  VELMARIN_TRY(create_dirs(bundle / "items"));
  VELMARIN_TRY(create_dirs(bundle / "files"));
  forms::ClipSummary summary{clipboard::content_id(content), source, {}};
  summary.content = VELMARIN_TRY(store_content(content, bundle, mode, ops));
  // The source records kept by the history store carry no icon to place beside the clip.
  if (source.app) {
    base::log::write(base::log::Level::Warn, kStorageTarget,
                     "app icon missing, clip saved without it",
                     {{"event", "icon.skipped"}, {"clip", short_clip_id(summary.id)}});
  }
  VELMARIN_TRY(write_summary_file(bundle, summary, ops));
  base::log::write(base::log::Level::Debug, kStorageTarget, "",
                   {{"event", "clip.saved"},
                    {"clip", short_clip_id(summary.id)},
                    {"item_count", std::to_string(content.items.size())}});
  return summary;
}

}  // namespace velmarin::kit::file::bundle::storage
