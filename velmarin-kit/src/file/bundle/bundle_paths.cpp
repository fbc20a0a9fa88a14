#include "velmarin-kit/src/file/bundle/bundle_paths.hpp"

#include <system_error>

#include "base/debug_form.hpp"
#include "velmarin-kit/src/file/bundle/path_error.hpp"

namespace velmarin::kit::file::bundle {

namespace fs = std::filesystem;

std::string UnsafeIdError::to_string() const {
  return "id " + base::debug::quoted(id) + " cannot name a file";
}

std::expected<void, UnsafeIdError> check_path_id(std::string_view id) {
  if (id.empty() || id == "." || id == ".." ||
      id.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) {
    return std::unexpected(UnsafeIdError{std::string(id)});
  }
  return {};
}

std::expected<fs::path, UnsafeIdError> id_file_path(const fs::path& dir, std::string_view id,
                                                    std::string_view extension) {
  if (auto checked = check_path_id(id); !checked) return std::unexpected(checked.error());
  fs::path file = dir / fs::path(std::string(id));
  file.replace_extension(std::string(extension));
  return file;
}

std::expected<fs::path, UnsafeIdError> kind_layout(const fs::path& root, std::string_view id,
                                                   BundleKind kind) {
  switch (kind) {
    case BundleKind::Doc:
      return id_file_path(root / "docs", id, "clipdocbundle");
    case BundleKind::Template:
      return id_file_path(root / "templates", id, "cliptplbundle");
    case BundleKind::Root:
      if (auto checked = check_path_id(id); !checked) return std::unexpected(checked.error());
      return root / fs::path(std::string(id));
    case BundleKind::Clip:
      break;
  }
  return id_file_path(root / "clips", id, "clipbundle");
}

std::uint64_t count_entries(const fs::path& root, std::string_view folder) {
  const fs::path dir = root / fs::path(std::string(folder));
  std::error_code ec;
  fs::directory_iterator it(dir, ec);
  if (ec) return 0;
  std::uint64_t count = 0;
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    ++count;
  }
  return count;
}

std::expected<void, base::IoError> remove_folder_if_present(const fs::path& path) {
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(path, ec);
  if (status.type() == fs::file_type::not_found) return {};
  if (ec) return std::unexpected(base::IoError(ec));
  if (!fs::is_directory(status)) return {};
  fs::remove_all(path, ec);
  if (ec) return std::unexpected(base::IoError(ec));
  return {};
}

fs::path docs_dir(const fs::path& data_dir) { return data_dir / "docs"; }

std::string data_dir_text(const fs::path& data_dir) { return path_text(data_dir); }

}  // namespace velmarin::kit::file::bundle
