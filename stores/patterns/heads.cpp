#include "stores/patterns/heads.hpp"

#include <fmt/format.h>

#include <array>
#include <utility>

#include "base/debug_form.hpp"
#include "stores/collections/row_conversion.hpp"
#include "stores/patterns/pattern_store_error.hpp"
#include "stores/patterns/rows.hpp"
#include "stores/patterns/tables.hpp"
#include "stores/sql/sql.hpp"

namespace velmarin::patterns::v2 {
namespace q = velmarin::sql;
using collections::row_conversion_error;

namespace tables {
// The owner heads; their statements belong to this store alone.
namespace owner_heads {
inline constexpr q::Table table{"reriruv_pattern_owner_heads"};
inline constexpr q::Column pattern = table.column("pattern", q::SqlType::Text);
inline constexpr q::Column key_id = table.column("key_id", q::SqlType::Text);
inline constexpr q::Column state = table.column("state", q::SqlType::Integer);
inline constexpr q::Column revision = table.column("revision", q::SqlType::Text);
inline constexpr std::array all{pattern, key_id, state, revision};
}  // namespace owner_heads
}  // namespace tables

namespace {

namespace sh = velmarin::patterns::tables::reriruv_alias_slot_heads;
namespace oh = tables::owner_heads;

std::expected<Revision, database::QueryError> revision_of(const std::string& text) {
  auto revision = collections::v2::deserialize_revision(text);
  if (!revision) return std::unexpected(row_conversion_error(std::move(revision).error()));
  return std::move(*revision);
}

std::expected<SlotState, database::QueryError> slot_state(std::int32_t stored,
                                                          std::optional<std::string> pattern) {
  if (stored == 0 && pattern) return slot::Active{std::move(*pattern)};
  if (stored == 1 && pattern) return slot::Deleted{std::move(*pattern)};
  if (stored == 2 && !pattern) return slot::Cleared{};
  return std::unexpected(row_conversion_error(
      fmt::format("invalid slot columns: state={}, pattern={}", stored,
                  pattern ? "Some(" + base::debug::quoted(*pattern) + ")" : std::string("None"))));
}

const std::string* slot_pattern(const SlotState& state) {
  if (const auto* active = std::get_if<slot::Active>(&state)) return &active->pattern;
  if (const auto* deleted = std::get_if<slot::Deleted>(&state)) return &deleted->pattern;
  return nullptr;
}

}  // namespace

std::expected<void, std::string> check_slot_head(const AliasSlotHead& head) {
  if (head.key_id.empty()) return std::unexpected("empty slot key_id");
  const std::string* pattern = slot_pattern(head.state);
  if (pattern == nullptr && head.description) {
    return std::unexpected("cleared slot " + head.key_id + " cannot retain a description");
  }
  if (pattern != nullptr && pattern->empty()) {
    return std::unexpected("slot " + head.key_id + " has an empty pattern");
  }
  return {};
}

std::expected<AliasSlotHead, database::QueryError> slot_row_to_head(
    velmarin::patterns::AliasSlotHeadRow row) {
  auto state = slot_state(row.state, std::move(row.pattern));
  if (!state) return std::unexpected(std::move(state).error());
  auto revision = revision_of(row.revision);
  if (!revision) return std::unexpected(std::move(revision).error());
  AliasSlotHead head{std::move(*revision), std::move(*state), std::move(row.key_id),
                     std::move(row.description)};
  if (auto valid = check_slot_head(head); !valid) {
    return std::unexpected(row_conversion_error(invalid_state_text(valid.error())));
  }
  return head;
}

std::expected<PatternOwnerHead, database::QueryError> owner_row_to_head(OwnerHeadRow row) {
  OwnerState state;
  if (row.state == 0) {
    state = OwnerState::Owned;
  } else if (row.state == 1) {
    state = OwnerState::Released;
  } else {
    return std::unexpected(row_conversion_error(fmt::format("invalid owner state {}", row.state)));
  }
  auto revision = revision_of(row.revision);
  if (!revision) return std::unexpected(std::move(revision).error());
  if (row.pattern.empty() || row.key_id.empty()) {
    return std::unexpected(
        row_conversion_error(invalid_state_text("owner pattern and key_id must be non-empty")));
  }
  return PatternOwnerHead{std::move(*revision), std::move(row.pattern), std::move(row.key_id),
                          state};
}

std::expected<std::vector<AliasSlotHead>, database::QueryError> load_all_slot_heads(
    database::Connection& conn) {
  static const q::Shape kSlots{
      q::select(sh::all).from(sh::table).order_by({q::asc(sh::key_id)}).render()};
  return collections::load_converted<velmarin::patterns::AliasSlotHeadRow>(conn, kSlots,
                                                                           slot_row_to_head);
}

std::expected<HeadsState, database::QueryError> load_heads(database::Connection& conn) {
  static const q::Shape kOwners{
      q::select(oh::all).from(oh::table).order_by({q::asc(oh::pattern)}).render()};
  auto slots = load_all_slot_heads(conn);
  if (!slots) return std::unexpected(std::move(slots).error());
  auto owners = collections::load_converted<OwnerHeadRow>(conn, kOwners, owner_row_to_head);
  if (!owners) return std::unexpected(std::move(owners).error());
  return HeadsState{std::move(*slots), std::move(*owners)};
}

boost::asio::awaitable<std::expected<HeadsState, database::DatabaseError>> load_active_state(
    database::Database db) {
  auto work = [](database::Connection& conn) { return load_heads(conn); };
  return db.read(std::move(work));
}

}  // namespace velmarin::patterns::v2
