#pragma once

// The source rows of "clips.db": one row per application, site, device and sender, written
// the first time a clip (or, for the device, a document or template) with that source is
// stored and never changed afterwards. Each executor computes the source's id, tests whether
// a row has it and inserts only when none does; it runs inside the caller's immediate
// transaction, which keeps the test and the insert together.
//
// A capture calls them in the order application, site, device, sender, then writes the clip
// row (clip_rows.hpp) and the history row (history_index.hpp).

#include <expected>
#include <string>
#include <string_view>

#include "stores/database/connection.hpp"
#include "stores/database/query_error.hpp"
#include "velmarin-kit/src/db/statements/clip_source.hpp"

namespace velmarin::kit::db {

using database::Connection;
using database::QueryError;

// The `clip_apps` column of an application's platform and the compact JSON object written
// into it (the platform record's fields other than `identifier`, in a fixed order; a Windows
// application without a file description writes it as null).
struct ClipAppColumn {
  std::string_view column;  // "macos", "windows", "linux", "android" or "ios"
  std::string json;
};

// Fails only for text that is not UTF-8, which JSON cannot carry.
std::expected<ClipAppColumn, QueryError> clip_app_column(const ClipApp& app);

// Key: the application's `identifier`.
std::expected<void, QueryError> upsert_clip_app(Connection& conn, const ClipApp& app);

// Key: site_id(site), the BLAKE3 hash of the URL.
std::expected<void, QueryError> upsert_clip_site(Connection& conn, const ClipSite& site);

// Key: the device's `id`. A device with an empty id is skipped: nothing is run and the call
// succeeds. Its address list is not stored.
std::expected<void, QueryError> upsert_clip_device(Connection& conn, const ClipDevice& device);

// Key: sender_id(sender). The number or address is stored as given; only the id is made from
// its normalised form. Type 1 for SMS (with `phone`), 2 for e-mail (with `email`).
std::expected<void, QueryError> upsert_clip_sender(Connection& conn, const ClipSender& sender);

// True when a `clip_devices` row has this id. Any id is looked up unchanged, the empty one
// included. Also used by the document and template writes before they refer to a device.
std::expected<bool, QueryError> find_clip_device(Connection& conn, std::string_view id);

}  // namespace velmarin::kit::db
