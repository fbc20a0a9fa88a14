#pragma once

// Tables of the sync journal store "sync.db" and the cloud sync bookkeeping tables. The
// tables marked raw are reached only by whole SQL texts; their declarations give the kinds
// their rows are read with.

#include <array>

#include "stores/query/table.hpp"

namespace velmarin::query::tables {

// `status` is a sync status position; `item_type` is "clip", "doc", "template" or NULL.
namespace sync_items {
inline constexpr Table table{"sync_items"};
inline constexpr Column local_id = table.column("local_id", SqlType::Text);
inline constexpr Column cloud_id = table.column("cloud_id", SqlType::NullableText);
inline constexpr Column created_at = table.column("created_at", SqlType::BigInt);
inline constexpr Column updated_at = table.column("updated_at", SqlType::BigInt);
inline constexpr Column status = table.column("status", SqlType::Integer);
inline constexpr Column is_deleted = table.column("is_deleted", SqlType::Bool);
inline constexpr Column metadata = table.column("metadata", SqlType::NullableText);
inline constexpr Column item_type = table.column("item_type", SqlType::NullableText);
inline constexpr Column retry_count = table.column("retry_count", SqlType::Integer);
inline constexpr std::array all{local_id,   cloud_id, created_at, updated_at, status,
                                is_deleted, metadata, item_type,  retry_count};
}  // namespace sync_items

// Raw; keyed by the first four columns together.
namespace realtime_terminal_receipts {
inline constexpr Table table{"realtime_terminal_receipts"};
inline constexpr Column protocol_domain = table.column("protocol_domain", SqlType::Text);
inline constexpr Column storage_id = table.column("storage_id", SqlType::Text);
inline constexpr Column routed_source_id = table.column("routed_source_id", SqlType::Text);
inline constexpr Column transfer_id = table.column("transfer_id", SqlType::Text);
inline constexpr Column replay_deadline = table.column("replay_deadline", SqlType::BigInt);
inline constexpr std::array all{protocol_domain, storage_id, routed_source_id, transfer_id,
                                replay_deadline};
}  // namespace realtime_terminal_receipts

// Raw; the store that holds it is chosen by the caller of the orphan sweep.
namespace segmented_orphan_sweep {
inline constexpr Table table{"segmented_orphan_sweep"};
inline constexpr Column account = table.column("account", SqlType::Text);
inline constexpr Column pass_started_ms = table.column("pass_started_ms", SqlType::BigInt);
inline constexpr Column resume_after = table.column("resume_after", SqlType::NullableText);
inline constexpr std::array all{account, pass_started_ms, resume_after};
}  // namespace segmented_orphan_sweep

// Raw; kept in "database-sync-v2.state.db".
namespace database_sync_v2_journal {
inline constexpr Table table{"database_sync_v2_journal"};
inline constexpr Column database_kind = table.column("database_kind", SqlType::Text);
inline constexpr Column payload = table.column("payload", SqlType::Text);
inline constexpr std::array all{database_kind, payload};
}  // namespace database_sync_v2_journal

// Raw; a single row with `singleton_id` 1 in each store that the database sync manages.
namespace velmarin_sync_protocol {
inline constexpr Table table{"velmarin_sync_protocol"};
inline constexpr Column singleton_id = table.column("singleton_id", SqlType::Integer);
inline constexpr Column database_kind = table.column("database_kind", SqlType::Text);
inline constexpr Column storage_schema_version =
    table.column("storage_schema_version", SqlType::BigInt);
inline constexpr Column merge_protocol_epoch =
    table.column("merge_protocol_epoch", SqlType::BigInt);
inline constexpr std::array all{singleton_id, database_kind, storage_schema_version,
                                merge_protocol_epoch};
}  // namespace velmarin_sync_protocol

}  // namespace velmarin::query::tables
