#pragma once

// Where bundles lie under the data folder, and the folder helpers of the clip store.
//
//   <data>/clips/<id>.clipbundle   <data>/docs/<id>.clipdocbundle
//   <data>/templates/<id>.cliptplbundle
//
// An id becomes a file name only when it names nothing but itself: empty ids, "." and "..",
// and ids holding "/", "\" or NUL are refused, whatever their source. Checks of an id's form
// (hex, UUID) stay with the callers that know which form it has.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/display_formatter.hpp"
#include "base/io_error.hpp"

namespace velmarin::kit::file::bundle {

// Clip 0, document 1, template 2; Root (3) addresses the id directly under the data root.
enum class BundleKind : std::uint8_t { Clip = 0, Doc = 1, Template = 2, Root = 3 };

// An id that cannot be one component of a path.
struct UnsafeIdError {
  std::string id;
  // "id \"../x\" cannot name a file"
  std::string to_string() const;
};

std::expected<void, UnsafeIdError> check_path_id(std::string_view id);

// `dir`/`id` with the last component's extension set to `extension` (whatever follows the
// id's last "." is replaced: "x.y" gives "x.<extension>").
std::expected<std::filesystem::path, UnsafeIdError> id_file_path(const std::filesystem::path& dir,
                                                                 std::string_view id,
                                                                 std::string_view extension);

// The bundle path of an item of `kind` under the data root: kind 1 "docs/<id>.clipdocbundle",
// 2 "templates/<id>.cliptplbundle", 3 "<id>" as it is, any other "clips/<id>.clipbundle".
std::expected<std::filesystem::path, UnsafeIdError> kind_layout(const std::filesystem::path& root,
                                                                std::string_view id,
                                                                BundleKind kind);

// Entries directly inside `root`/`folder` (files, folders, hidden ones; not recursing); 0 when
// the folder is missing or cannot be listed. Entries that fail to list are skipped.
std::uint64_t count_entries(const std::filesystem::path& root, std::string_view folder);

// Removes `path` with everything in it when it is a real folder. A missing path, a file, or a
// symbolic link (to a folder or not) is left alone, and succeeds; links inside are removed as
// links, never followed.
std::expected<void, base::IoError> remove_folder_if_present(const std::filesystem::path& path);

// The documents folder of the store's data folder.
std::filesystem::path docs_dir(const std::filesystem::path& data_dir);
// The data folder as text; bytes that are not UTF-8 become U+FFFD.
std::string data_dir_text(const std::filesystem::path& data_dir);

}  // namespace velmarin::kit::file::bundle

template <>
struct fmt::formatter<velmarin::kit::file::bundle::UnsafeIdError>
    : velmarin::base::DisplayFormatter<velmarin::kit::file::bundle::UnsafeIdError> {};
