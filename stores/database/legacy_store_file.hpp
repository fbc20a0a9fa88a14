#pragma once

// Store files that older releases kept under "db/" in the data location move up to the data
// location itself the first time they are looked for there. The move never loses the file:
// the old copy is removed only after the new one is complete on disk.

#include <expected>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace velmarin::database {

enum class LegacyMove {
  NothingToMove,   // no file at either place: the store starts a new one
  AlreadyInPlace,  // the file is at its current place; an old copy, if any, is left alone
  Moved,           // the old file (with its journal) now stands at the current place
  MovedOldKept,    // moved, but the old file could not be removed afterwards
};

// Places "<data_dir>/<file_name>", taking it from "<data_dir>/db/<file_name>" when only the
// latter exists. A write-ahead log or rollback journal beside the old file travels with it,
// so committed or half-written transactions are not separated from their database. The new
// files are written under a temporary name, flushed and renamed into place; a failure leaves
// the old files untouched and no file at the current place.
std::expected<LegacyMove, std::error_code> move_legacy_store_file(
    const std::filesystem::path& data_dir, std::string_view file_name);

}  // namespace velmarin::database
