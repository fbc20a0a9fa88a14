#pragma once

// Files written whole or not at all: the content goes to a temporary name in the target's
// folder, is flushed, renamed over the target, and the folder is flushed, so that after a
// crash the target is either what it was before or the complete new file.

#include <filesystem>
#include <system_error>

namespace velmarin::database {

// A name beside `target` that no other writer of this process uses.
std::filesystem::path temp_path_beside(const std::filesystem::path& target);

// Flushes the folder's entries (a rename is durable only then).
std::error_code sync_folder(const std::filesystem::path& folder);

// Flushes `temp`, renames it over `target` and flushes their folder. The caller removes
// `temp` when this fails.
std::error_code replace_durably(const std::filesystem::path& temp,
                                const std::filesystem::path& target);

}  // namespace velmarin::database
