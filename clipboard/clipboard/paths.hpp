#pragma once

// Local paths and file URIs: text to a local path (refusing other URLs), file references with
// their id, type and size, file entries, and the path of an asset that exists. The string rules
// take the kind of path they produce; file-system paths are native.

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/display_formatter.hpp"
#include "base/error_holder.hpp"
#include "base/io_error.hpp"
#include "clipboard/clipboard/file_url.hpp"
#include "clipboard/clipboard/model.hpp"

namespace velmarin::clipboard {

struct ContentErrorCases {
  struct Io {
    VELMARIN_CASE(Io);
    base::IoError error;
  };
  struct UrlParse {
    VELMARIN_CASE(UrlParse);
    UrlParseError error;
  };
  struct WalkDir {
    VELMARIN_CASE(WalkDir);
    base::IoError error;
  };
  struct InvalidFilename {
    VELMARIN_CASE(InvalidFilename);
    std::string text;
  };
  struct InvalidUTType {
    VELMARIN_CASE(InvalidUTType);
    std::string text;
  };
  struct InvalidUri {
    VELMARIN_CASE(InvalidUri);
    std::string text;
  };
  struct FileNotFound {
    VELMARIN_CASE(FileNotFound);
  };
  struct DataInMemory {
    VELMARIN_CASE(DataInMemory);
  };
  using Variant = std::variant<Io, UrlParse, WalkDir, InvalidFilename, InvalidUTType, InvalidUri,
                               FileNotFound, DataInMemory>;
};

class ContentError : public base::ErrorHolder<ContentErrorCases> {
 public:
  using ErrorHolder::ErrorHolder;
  std::string to_string() const;
};

// A local path from a path or a "file:" URI; `kind` is the kind of path a URI becomes.
std::expected<std::string, ContentError> parse_local_path_or_file_uri(
    std::string_view text, OsPathKind kind = kNativePathKind);
// A file URI's path, with "localhost" as no host.
std::expected<std::string, ContentError> file_uri_to_path(const FileUrl& url, OsPathKind kind);

std::expected<ClipFileRef, ContentError> file_ref_from_local_path(const std::string& path);
std::expected<ClipFileRef, ContentError> file_ref_from_path_or_uri(std::string_view text);
std::expected<ClipFileAsset, ContentError> file_asset_from_str(std::string_view text,
                                                               std::optional<ClipFileRef> file);
std::expected<ClipFileAsset, ContentError> file_asset_from_path(const std::string& path,
                                                                std::optional<ClipFileRef> file);
// The asset's own copy when it exists, else its reference when that exists.
std::optional<std::string> file_ref_existing_path(const ClipFileAsset& asset);
std::optional<std::string> file_ref_path_string(const ClipFileAsset& asset);
std::expected<ClipFile, ContentError> file_from_local_path(const std::string& path);

}  // namespace velmarin::clipboard

template <>
struct fmt::formatter<velmarin::clipboard::ContentError>
    : velmarin::base::DisplayFormatter<velmarin::clipboard::ContentError> {};
