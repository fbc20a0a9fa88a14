#pragma once

// Where the history keeps a clip's files, and the clean-up of an import's staging folder.

#include <expected>
#include <filesystem>
#include <string_view>

#include "velmarin-kit/src/file/bundle/bundle_paths.hpp"

namespace velmarin::kit::history {

// `dir`/<clip id>.clipbundle; whatever follows the id's last "." is replaced ("x.y" gives
// "x.clipbundle"). An id that is not one path component is refused.
std::expected<std::filesystem::path, file::bundle::UnsafeIdError> clip_bundle_path(
    const std::filesystem::path& dir, std::string_view clip_id);

// Removes an import's staging folder when it is a real folder; a link to a folder is left with
// its target, and a missing folder or a failed removal is ignored (a later clean-up retries).
void remove_import_staging(const std::filesystem::path& staging_dir);

}  // namespace velmarin::kit::history
