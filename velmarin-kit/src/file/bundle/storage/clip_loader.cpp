#include "velmarin-kit/src/file/bundle/storage/clip_loader.hpp"

#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <utility>

#include "base/expected.hpp"
#include "base/log.hpp"
#include "clipboard/clipboard/paths.hpp"
#include "clipboard/uti/uti.hpp"

namespace velmarin::kit::file::bundle {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kBundleTarget = "velmarin_kit::file::bundle";
constexpr std::string_view kStorageTarget = "velmarin_kit::file::bundle::storage";

BundleError path_error(PathErrorKind kind, const fs::path& path) {
  return BundleErrorCases::InvalidPath{PathError{kind, path}};
}

bool is_dir(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

bool present(const fs::path& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

std::expected<std::string, BundleError> read_whole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return std::unexpected(BundleError(BundleErrorCases::Io{base::IoError(
        std::error_code(errno ? errno : ENOENT, std::system_category()))}));
  }
  std::string text{std::istreambuf_iterator<char>(in), {}};
  if (in.bad()) {
    return std::unexpected(
        BundleError(BundleErrorCases::Io{base::IoError(std::make_error_code(std::errc::io_error))}));
  }
  return text;
}

std::expected<forms::ClipSummary, BundleError> decode_summary(const fs::path& path) {
  const std::string text = VELMARIN_TRY(read_whole(path));
  auto summary = forms::deserialize_clip_summary(text);
  if (!summary) {
    return std::unexpected(BundleError(BundleErrorCases::Json{std::move(summary.error())}));
  }
  return std::move(*summary);
}

void log_failed(std::string_view id, std::string_view reason) {
  base::log::write(base::log::Level::Debug, kBundleTarget, "",
                   {{"event", "bundle.failed"},
                    {"clip", short_clip_id(id)},
                    {"reason", std::string(reason)}});
}

// An entry id and type checked before either names a file.
std::expected<void, BundleError> check_fields(std::string_view id, std::string_view type) {
  if (!is_entry_id(id)) {
    return std::unexpected(BundleError(BundleErrorCases::InvalidSummaryFiled{SummaryField::Id}));
  }
  if (type.empty()) {
    return std::unexpected(
        BundleError(BundleErrorCases::InvalidSummaryFiled{SummaryField::Descriptor}));
  }
  return {};
}

std::optional<std::string> typed_extension(std::string_view type) {
  if (const auto* record = clipboard::lookup_uti(type)) {
    if (const auto ext = record->preferred_extension()) return std::string(*ext);
  }
  return std::nullopt;
}

}  // namespace

std::expected<ClipBundle, BundleError> load_bundle_parts(const fs::path& bundle) {
  if (!is_dir(bundle)) return std::unexpected(path_error(PathErrorKind::NotDir, bundle));
  auto summary = VELMARIN_TRY(decode_summary(bundle / kSummaryFileName));
  // The source records kept by the history store carry no icon, so "icon.png" is not attached.
  base::log::write(base::log::Level::Debug, kBundleTarget, "",
                   {{"event", "bundle.loaded"}, {"clip", short_clip_id(summary.id)}});
  return ClipBundle{std::move(summary), path_text(bundle)};
}

std::expected<ClipBundle, BundleError> open_clip_bundle(std::string_view id,
                                                        const fs::path& clips_dir) {
  fs::path bundle = clips_dir / std::string(id);
  bundle.replace_extension("clipbundle");
  if (!is_clip_id(id) || !is_dir(bundle)) {
    log_failed(id, "not_found");
    return std::unexpected(path_error(PathErrorKind::NotDir, bundle));
  }
  auto opened = VELMARIN_TRY(load_bundle_parts(bundle));
  if (!is_complete(opened)) {
    log_failed(opened.summary.id, "invalid");
    return std::unexpected(BundleError(BundleErrorCases::InvalidBundle{opened.summary.id}));
  }
  return opened;
}

bool is_complete(const ClipBundle& bundle) {
  const fs::path path(bundle.path);
  if (!is_dir(path)) return false;
  for (const auto& item : bundle.summary.content.items) {
    for (const auto& entry : item.entries) {
      const bool ok =
          std::holds_alternative<forms::DataEntrySummary>(entry)
              ? storage::check_clip_data(std::get<forms::DataEntrySummary>(entry).inner, path)
                    .has_value()
              : storage::check_clip_file(std::get<forms::FileEntrySummary>(entry).inner, path)
                    .has_value();
      if (!ok) return false;
    }
  }
  return true;
}

std::expected<forms::ClipSummary, BundleError> load_summary_file(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    return std::unexpected(path_error(PathErrorKind::NotFile, path));
  }
  auto summary = VELMARIN_TRY(decode_summary(path));
  base::log::write(base::log::Level::Debug, kBundleTarget, "",
                   {{"event", "summary.loaded"}, {"clip", short_clip_id(summary.id)}});
  return summary;
}

}  // namespace velmarin::kit::file::bundle

namespace velmarin::kit::file::bundle::storage {

namespace fs = std::filesystem;

std::expected<void, BundleError> check_clip_data(const forms::ClipDataSummary& summary,
                                                 const fs::path& bundle) {
  VELMARIN_TRY(check_fields(summary.id, summary.descriptor.type));
  if (const auto ext = typed_extension(summary.descriptor.type);
      ext && present(bundle / "items" / (summary.id + "." + *ext))) {
    VELMARIN_TRY(load_clip_data(bundle, summary));
    return {};
  }
  const fs::path plain = bundle / "items" / (summary.id + ".clipdata");
  if (!present(plain)) return std::unexpected(path_error(PathErrorKind::NotExists, plain));
  const auto data = VELMARIN_TRY(load_clip_data(bundle, summary));
  const auto& ref = std::get<clipboard::OnDisk>(data.storage).asset.reference;
  if (ref.size != summary.size) return std::unexpected(path_error(PathErrorKind::NotExists, plain));
  return {};
}

std::expected<clipboard::ClipData, BundleError> load_clip_data(
    const fs::path& bundle, const forms::ClipDataSummary& summary) {
  if (!is_dir(bundle)) return std::unexpected(path_error(PathErrorKind::NotDir, bundle));
  VELMARIN_TRY(check_fields(summary.id, summary.descriptor.type));
  auto on_disk = [&](clipboard::ClipFileRef ref) {
    return clipboard::ClipData{summary.descriptor,
                               clipboard::OnDisk{{std::move(ref), std::nullopt}}};
  };
  if (const auto ext = typed_extension(summary.descriptor.type)) {
    const fs::path typed = bundle / "items" / (summary.id + "." + *ext);
    if (auto ref = clipboard::file_ref_from_local_path(typed.string())) return on_disk(*ref);
    base::log::write(base::log::Level::Debug, kStorageTarget, "",
                     {{"event", "data.retry"}, {"reason", "invalid_asset"}});
  }
  const fs::path plain = bundle / "items" / (summary.id + ".clipdata");
  auto ref = clipboard::file_ref_from_local_path(plain.string());
  if (!ref) return std::unexpected(BundleError(BundleErrorCases::InvalidFileAsset{plain}));
  return on_disk(*ref);
}

std::expected<clipboard::ClipFile, BundleError> load_clip_file(
    const fs::path& bundle, const forms::ClipFileSummary& summary) {
  if (!is_dir(bundle)) return std::unexpected(path_error(PathErrorKind::NotDir, bundle));
  VELMARIN_TRY(check_fields(summary.id, summary.descriptor.type));
  const fs::path stored = bundle / "items" / (summary.id + ".clipfile");
  const std::string text = VELMARIN_TRY(read_whole(stored));
  auto ref = record::read_text<clipboard::ClipFileRef>(text);
  if (!ref) return std::unexpected(BundleError(BundleErrorCases::Json{std::move(ref.error())}));
  return clipboard::ClipFile{summary.descriptor, {std::move(*ref), std::nullopt}};
}

std::expected<void, BundleError> check_clip_file(const forms::ClipFileSummary& summary,
                                                 const fs::path& bundle) {
  VELMARIN_TRY(check_fields(summary.id, summary.descriptor.type));
  const fs::path stored = bundle / "items" / (summary.id + ".clipfile");
  if (!present(stored)) return std::unexpected(path_error(PathErrorKind::NotExists, stored));
  const auto file = VELMARIN_TRY(load_clip_file(bundle, summary));
  const auto& ref = file.asset.reference;
  if (!present(clipboard::os_path_text(ref.path)) || ref.size != summary.size) {
    return std::unexpected(path_error(PathErrorKind::NotExists, stored));
  }
  return {};
}

std::expected<LoadedClip, BundleError> load_clip(const fs::path& bundle,
                                                 const forms::ClipSummary& summary) {
  if (!is_dir(bundle)) return std::unexpected(path_error(PathErrorKind::NotDir, bundle));
  LoadedClip clip{summary.source, {}};
  clip.content.change_time = summary.content.change_time;
  clip.content.change_count = summary.content.change_count;
  clip.content.source_language = summary.content.source_language;
  for (const auto& item : summary.content.items) {
    clipboard::ClipItem rebuilt;
    for (const auto& entry : item.entries) {
      if (const auto* data = std::get_if<forms::DataEntrySummary>(&entry)) {
        rebuilt.entries.emplace_back(VELMARIN_TRY(load_clip_data(bundle, data->inner)));
      } else {
        rebuilt.entries.emplace_back(VELMARIN_TRY(
            load_clip_file(bundle, std::get<forms::FileEntrySummary>(entry).inner)));
      }
    }
    clip.content.items.push_back(std::move(rebuilt));
  }
  base::log::write(base::log::Level::Debug, kStorageTarget, "",
                   {{"event", "clip.loaded"},
                    {"clip", short_clip_id(summary.id)},
                    {"item_count", std::to_string(summary.content.items.size())}});
  return clip;
}

}  // namespace velmarin::kit::file::bundle::storage
