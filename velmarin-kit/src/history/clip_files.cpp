#include "velmarin-kit/src/history/clip_files.hpp"

namespace velmarin::kit::history {

std::expected<std::filesystem::path, file::bundle::UnsafeIdError> clip_bundle_path(
    const std::filesystem::path& dir, std::string_view clip_id) {
  return file::bundle::id_file_path(dir, clip_id, "clipbundle");
}

void remove_import_staging(const std::filesystem::path& staging_dir) {
  (void)file::bundle::remove_folder_if_present(staging_dir);
}

}  // namespace velmarin::kit::history
