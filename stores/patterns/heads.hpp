#pragma once

// The replicated heads of "patterns.db": one head per alias slot (keyed by `key_id`) and one
// per pattern owner (keyed by `pattern`), and the read of all of them at once.

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "stores/collections/revision.hpp"
#include "stores/database/database.hpp"
#include "stores/patterns/rows.hpp"

namespace velmarin::patterns::v2 {

// Both replicated stores stamp their heads with the same revision form.
using collections::v2::LegacyRevision;
using collections::v2::LogicalRevision;
using collections::v2::Revision;

namespace slot {
struct Active {
  std::string pattern;
  friend bool operator==(const Active&, const Active&) = default;
};
struct Deleted {
  std::string pattern;
  friend bool operator==(const Deleted&, const Deleted&) = default;
};
struct Cleared {
  friend bool operator==(const Cleared&, const Cleared&) = default;
};
}  // namespace slot

// Stored as 0, 1 and 2.
using SlotState = std::variant<slot::Active, slot::Deleted, slot::Cleared>;

enum class OwnerState : std::int32_t { Owned = 0, Released = 1 };

struct AliasSlotHead {
  Revision revision;
  SlotState state;
  std::string key_id;
  std::optional<std::string> description;

  friend bool operator==(const AliasSlotHead&, const AliasSlotHead&) = default;
};

struct PatternOwnerHead {
  Revision revision;
  std::string pattern;
  std::string key_id;
  OwnerState state = OwnerState::Owned;

  friend bool operator==(const PatternOwnerHead&, const PatternOwnerHead&) = default;
};

// Slots ordered by key id, owners by pattern, byte-wise.
struct HeadsState {
  std::vector<AliasSlotHead> slots;
  std::vector<PatternOwnerHead> owners;

  friend bool operator==(const HeadsState&, const HeadsState&) = default;
};

// A row of `reriruv_pattern_owner_heads`, columns in select order.
struct OwnerHeadRow {
  std::string pattern;
  std::string key_id;
  std::int32_t state = 0;
  std::string revision;

  static constexpr auto fields() {
    using R = OwnerHeadRow;
    return std::tuple{&R::pattern, &R::key_id, &R::state, &R::revision};
  }
};

// The rules of one slot head, in this order: a key id, no description on a cleared slot, a
// pattern on an active or deleted one. The failure is the rule's message.
std::expected<void, std::string> check_slot_head(const AliasSlotHead& head);

// Row conversions. A row that breaks a rule fails as a row-reading error carrying the rule's
// message alone ("invalid slot columns: state=2, pattern=Some(\"ty\")", "invalid owner
// state 2", "Invalid Reriruv v2 state: ...").
std::expected<AliasSlotHead, database::QueryError> slot_row_to_head(
    velmarin::patterns::AliasSlotHeadRow row);
std::expected<PatternOwnerHead, database::QueryError> owner_row_to_head(OwnerHeadRow row);

// Every alias slot head, ordered by key id.
std::expected<std::vector<AliasSlotHead>, database::QueryError> load_all_slot_heads(
    database::Connection& conn);

// Reads the slot heads, then the owner heads, each table whole before its rows are
// converted. The first failure ends the read. Runs on the caller's connection.
std::expected<HeadsState, database::QueryError> load_heads(database::Connection& conn);

// load_heads as one read of the store on a pooled connection, without a transaction.
boost::asio::awaitable<std::expected<HeadsState, database::DatabaseError>> load_active_state(
    database::Database db);

}  // namespace velmarin::patterns::v2
