#pragma once

// Tables of the sync journal store "sync.db" and the cloud sync bookkeeping tables. The
// tables marked raw are reached only by whole SQL texts; their declarations give the kinds
// their rows are read with.

#include <array>

#include "stores/sql/table.hpp"

namespace velmarin::transfer::sync_items::tables {

// `status` is a sync status position; `item_type` is "clip", "doc", "template" or NULL.
namespace sync_items {
inline constexpr sql::Table table{"sync_items"};
inline constexpr sql::Column local_id = table.column("local_id", sql::SqlType::Text);
inline constexpr sql::Column cloud_id = table.column("cloud_id", sql::SqlType::NullableText);
inline constexpr sql::Column created_at = table.column("created_at", sql::SqlType::BigInt);
inline constexpr sql::Column updated_at = table.column("updated_at", sql::SqlType::BigInt);
inline constexpr sql::Column status = table.column("status", sql::SqlType::Integer);
inline constexpr sql::Column is_deleted = table.column("is_deleted", sql::SqlType::Bool);
inline constexpr sql::Column metadata = table.column("metadata", sql::SqlType::NullableText);
inline constexpr sql::Column item_type = table.column("item_type", sql::SqlType::NullableText);
inline constexpr sql::Column retry_count = table.column("retry_count", sql::SqlType::Integer);
inline constexpr std::array all{local_id,   cloud_id, created_at, updated_at, status,
                                is_deleted, metadata, item_type,  retry_count};
}  // namespace sync_items

// Raw; keyed by the first four columns together.
namespace realtime_terminal_receipts {
inline constexpr sql::Table table{"realtime_terminal_receipts"};
inline constexpr sql::Column protocol_domain = table.column("protocol_domain", sql::SqlType::Text);
inline constexpr sql::Column storage_id = table.column("storage_id", sql::SqlType::Text);
inline constexpr sql::Column routed_source_id = table.column("routed_source_id", sql::SqlType::Text);
inline constexpr sql::Column transfer_id = table.column("transfer_id", sql::SqlType::Text);
inline constexpr sql::Column replay_deadline = table.column("replay_deadline", sql::SqlType::BigInt);
inline constexpr std::array all{protocol_domain, storage_id, routed_source_id, transfer_id,
                                replay_deadline};
}  // namespace realtime_terminal_receipts

// Raw; the store that holds it is chosen by the caller of the orphan sweep.
namespace segmented_orphan_sweep {
inline constexpr sql::Table table{"segmented_orphan_sweep"};
inline constexpr sql::Column account = table.column("account", sql::SqlType::Text);
inline constexpr sql::Column pass_started_ms = table.column("pass_started_ms", sql::SqlType::BigInt);
inline constexpr sql::Column resume_after = table.column("resume_after", sql::SqlType::NullableText);
inline constexpr std::array all{account, pass_started_ms, resume_after};
}  // namespace segmented_orphan_sweep

// Raw; kept in "database-sync-v2.state.db".
namespace database_sync_v2_journal {
inline constexpr sql::Table table{"database_sync_v2_journal"};
inline constexpr sql::Column database_kind = table.column("database_kind", sql::SqlType::Text);
inline constexpr sql::Column payload = table.column("payload", sql::SqlType::Text);
inline constexpr std::array all{database_kind, payload};
}  // namespace database_sync_v2_journal

// Raw; a single row with `singleton_id` 1 in each store that the database sync manages.
namespace velmarin_sync_protocol {
inline constexpr sql::Table table{"velmarin_sync_protocol"};
inline constexpr sql::Column singleton_id = table.column("singleton_id", sql::SqlType::Integer);
inline constexpr sql::Column database_kind = table.column("database_kind", sql::SqlType::Text);
inline constexpr sql::Column storage_schema_version =
    table.column("storage_schema_version", sql::SqlType::BigInt);
inline constexpr sql::Column merge_protocol_epoch =
    table.column("merge_protocol_epoch", sql::SqlType::BigInt);
inline constexpr std::array all{singleton_id, database_kind, storage_schema_version,
                                merge_protocol_epoch};
}  // namespace velmarin_sync_protocol

}  // namespace velmarin::transfer::sync_items::tables
