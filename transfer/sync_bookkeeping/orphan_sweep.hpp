#pragma once

// Where the sweep of orphaned segmented data resumes, one row per storage account, in the
// store the sweep's caller chooses. The table is created by the first read or save.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include "stores/database/connection.hpp"
#include "stores/database/query_error.hpp"

namespace velmarin::transfer::bookkeeping {

struct OrphanSweepProgress {
  std::int64_t pass_started_ms = 0;         // start of the current pass
  std::optional<std::string> resume_after;  // listing position the next pass continues after

  friend bool operator==(const OrphanSweepProgress&, const OrphanSweepProgress&) = default;
};

std::expected<std::optional<OrphanSweepProgress>, database::QueryError> read_orphan_sweep(
    database::Connection& conn, const std::string& account);

// Replaces the account's progress; run it inside the caller's immediate transaction.
std::expected<void, database::QueryError> save_orphan_sweep(database::Connection& conn,
                                                            const std::string& account,
                                                            const OrphanSweepProgress& progress);

}  // namespace velmarin::transfer::bookkeeping
