#include "clipboard/clipboard/paths.hpp"

#include <cerrno>

#include "base/utf8.hpp"
#include "clipboard/clipboard/identities.hpp"
#include "clipboard/fs/file_system.hpp"
#include "clipboard/uti/uti.hpp"

namespace velmarin::clipboard {

std::string ContentError::to_string() const {
  return std::visit(
      [](const auto& c) -> std::string {
        using C = std::decay_t<decltype(c)>;
        const std::string name(C::case_name);
        if constexpr (std::is_same_v<C, Io> || std::is_same_v<C, WalkDir>) {
          return name + ": " + c.error.to_string();
        } else if constexpr (std::is_same_v<C, UrlParse>) {
          return name + ": " + std::string(clipboard::to_string(c.error));
        } else if constexpr (std::is_same_v<C, FileNotFound> || std::is_same_v<C, DataInMemory>) {
          return name;
        } else {
          return name + ": " + c.text;
        }
      },
      value());
}

namespace {

bool starts_with_file_scheme(std::string_view s) {
  static constexpr std::string_view kFile = "file:";
  if (s.size() < kFile.size()) return false;
  for (std::size_t i = 0; i < kFile.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kFile[i]) return false;
  }
  return true;
}

bool looks_like_other_url(std::string_view s) {
  const auto at = s.find("://");
  if (at == std::string_view::npos || at < 2) return false;
  const auto scheme = s.substr(0, at);
  const auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (!alpha(scheme[0])) return false;
  for (char c : scheme) {
    if (!alpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
  }
  return !starts_with_file_scheme(std::string(scheme) + ":");
}

std::expected<std::string, ContentError> local_path_rules(std::string path) {
  if (path.empty()) return std::unexpected(ContentError::InvalidUri{"Empty local file path"});
  if (path.find('\0') != std::string::npos) {
    return std::unexpected(ContentError::InvalidUri{"Local file path contains a NUL byte"});
  }
  return path;
}

ContentError unsupported_uri() {
  return ContentError::InvalidUri{"File URI does not represent a supported local path"};
}

bool is_permission_denied(const base::IoError& e) {
  return e.code == std::errc::permission_denied || e.code.value() == EACCES;
}

// The lengths of the plain files below a folder, not descending into linked folders.
std::expected<std::uint64_t, base::IoError> tree_size(const std::string& dir) {
  auto names = fs::list(dir);
  if (!names) return std::unexpected(names.error());
  std::uint64_t total = 0;
  for (const auto& name : *names) {
    const std::string child = dir + (dir.ends_with('/') ? "" : "/") + name;
    auto own = fs::metadata(child, /*follow=*/false);
    if (!own) return std::unexpected(own.error());
    if (own->kind == fs::FileKind::Directory) {
      auto below = tree_size(child);
      if (!below) return below;
      total += *below;
      continue;
    }
    auto seen = fs::metadata(child, /*follow=*/true);
    if (!seen) return std::unexpected(seen.error());
    if (seen->kind == fs::FileKind::File) total += seen->size;
  }
  return total;
}

}  // namespace

std::expected<std::string, ContentError> file_uri_to_path(const FileUrl& url, OsPathKind kind) {
  std::string out;
  if (kind == OsPathKind::Unix) {
    if (!url.host.empty()) return std::unexpected(unsupported_uri());
    for (const auto& segment : url.path) {
      out += '/';
      out += percent_decode(segment);
    }
    return out;
  }
  auto segment = url.path.begin();
  if (!url.host.empty()) {
    out = "\\\\" + url.host;
  } else {
    if (segment == url.path.end()) return std::unexpected(unsupported_uri());
    const std::string& first = *segment++;
    const auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (first.size() == 2 && alpha(first[0]) && first[1] == ':') {
      out = first;
    } else if (first.size() == 4 && alpha(first[0]) && first[1] == '%' && first[2] == '3' &&
               (first[3] == 'a' || first[3] == 'A')) {
      out = first.substr(0, 1) + ":";
    } else {
      return std::unexpected(unsupported_uri());
    }
  }
  for (; segment != url.path.end(); ++segment) {
    const std::string decoded = percent_decode(*segment);
    if (!base::is_valid_utf8(decoded)) return std::unexpected(unsupported_uri());
    out += '\\';
    out += decoded;
  }
  return out;
}

std::expected<std::string, ContentError> parse_local_path_or_file_uri(std::string_view text,
                                                                      OsPathKind kind) {
  if (!base::is_valid_utf8(text)) return local_path_rules(std::string(text));
  if (starts_with_file_scheme(text)) {
    auto url = parse_file_url(text);
    if (!url) return std::unexpected(ContentError::UrlParse{url.error()});
    if (url->has_query || url->has_fragment) {
      return std::unexpected(ContentError::InvalidUri{"Expected a file URI without query or fragment"});
    }
    auto path = file_uri_to_path(*url, kind);
    if (!path) return path;
    return local_path_rules(std::move(*path));
  }
  if (looks_like_other_url(text)) {
    return std::unexpected(
        ContentError::InvalidUri{"Expected a local path or file URI, not another URL scheme"});
  }
  return local_path_rules(std::string(text));
}

std::expected<ClipFileRef, ContentError> file_ref_from_local_path(const std::string& path) {
  ClipFileRef ref;
  auto meta = fs::metadata(path);
  if (!meta) {
    if (!is_permission_denied(meta.error())) return std::unexpected(ContentError::Io{meta.error()});
    ref.id.query = local_reference_id(path);
    ref.type = ClipFileType::Unknown;
    ref.size = 0;
  } else {
    auto hash = file_hash(path);
    if (hash) {
      ref.id.query = *hash;
    } else if (is_permission_denied(hash.error())) {
      ref.id.query = local_reference_id(path);
    } else {
      return std::unexpected(ContentError::Io{hash.error()});
    }
    ref.type = meta->name_surrogate()           ? ClipFileType::Unknown
               : meta->kind == fs::FileKind::Directory ? ClipFileType::Directory
                                                       : ClipFileType::File;
    if (ref.type == ClipFileType::File) {
      ref.size = meta->size;
    } else {
      std::expected<std::uint64_t, base::IoError> size = 0;
      auto now = fs::metadata(path);
      if (!now) {
        size = std::unexpected(now.error());
      } else if (now->kind == fs::FileKind::Directory) {
        size = tree_size(path);
      } else if (now->kind == fs::FileKind::File) {
        size = now->size;
      }
      if (!size) {
        const bool forgiven = ref.id.query.starts_with(kLocalRefPrefix) &&
                              is_permission_denied(size.error());
        if (!forgiven) return std::unexpected(ContentError::Io{size.error()});
        size = 0;
      }
      ref.size = *size;
    }
  }
  if (!base::is_valid_utf8(path)) {
    return std::unexpected(ContentError::InvalidFilename{"File path is not valid UTF-8 for OsPath"});
  }
  ref.path = make_os_path(kNativePathKind, path);
  return ref;
}

std::expected<ClipFileRef, ContentError> file_ref_from_path_or_uri(std::string_view text) {
  auto path = parse_local_path_or_file_uri(text);
  if (!path) return std::unexpected(path.error());
  return file_ref_from_local_path(*path);
}

std::expected<ClipFileAsset, ContentError> file_asset_from_str(std::string_view text,
                                                               std::optional<ClipFileRef> file) {
  auto ref = file_ref_from_path_or_uri(text);
  if (!ref) return std::unexpected(ref.error());
  return ClipFileAsset{std::move(*ref), std::move(file)};
}

std::expected<ClipFileAsset, ContentError> file_asset_from_path(const std::string& path,
                                                                std::optional<ClipFileRef> file) {
  auto ref = file_ref_from_local_path(path);
  if (!ref) return std::unexpected(ref.error());
  return ClipFileAsset{std::move(*ref), std::move(file)};
}

std::optional<std::string> file_ref_existing_path(const ClipFileAsset& asset) {
  if (asset.file && fs::metadata(os_path_text(asset.file->path))) return os_path_text(asset.file->path);
  if (fs::metadata(os_path_text(asset.reference.path))) return os_path_text(asset.reference.path);
  return std::nullopt;
}

std::optional<std::string> file_ref_path_string(const ClipFileAsset& asset) {
  auto path = file_ref_existing_path(asset);
  if (!path) return std::nullopt;
  return base::utf8_lossy(*path);
}

std::expected<ClipFile, ContentError> file_from_local_path(const std::string& path) {
  auto ref = file_ref_from_local_path(path);
  if (!ref) return std::unexpected(ref.error());
  std::string type;
  if (const UtiRecord* r = type_of_local_path(path)) {
    type = std::string(r->identifier);
  } else if (ref->type == ClipFileType::Directory) {
    type = "public.folder";
  } else if (ref->type == ClipFileType::File) {
    type = "public.data";
  } else {
    return std::unexpected(ContentError::InvalidUTType{base::utf8_lossy(path)});
  }
  return ClipFile{ClipDescriptor{std::move(type)}, ClipFileAsset{std::move(*ref), std::nullopt}};
}

}  // namespace velmarin::clipboard
