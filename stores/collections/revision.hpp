#pragma once

// The revision that stamps every replicated head of the collections and patterns stores, and
// its stored text: a compact JSON object tagged by "kind" ("logical" or "legacy") followed by
// the three fields of that kind, e.g. {"kind":"logical","epoch":1,"counter":2,"replica_id":"r"}.
// Both stores use this one form.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <variant>

#include "base/record/record.hpp"

namespace velmarin::collections::v2 {

// Made by a store's replication clock.
struct LogicalRevision {
  std::int64_t epoch = 0;
  std::int64_t counter = 0;
  std::string replica_id;

  friend bool operator==(const LogicalRevision&, const LogicalRevision&) = default;
};

// Carried over from rows of a store's first, unreplicated layout.
struct LegacyRevision {
  std::int64_t updated_at = 0;
  std::int64_t version = 0;
  std::string canonical_payload;

  friend bool operator==(const LegacyRevision&, const LegacyRevision&) = default;
};

using Revision = std::variant<LegacyRevision, LogicalRevision>;

constexpr auto json_form(record::tag<LogicalRevision>) {
  using namespace record;
  return record_form<LogicalRevision>("LogicalRevision", field("epoch", &LogicalRevision::epoch),
                                      field("counter", &LogicalRevision::counter),
                                      field("replica_id", &LogicalRevision::replica_id));
}

constexpr auto json_form(record::tag<LegacyRevision>) {
  using namespace record;
  return record_form<LegacyRevision>(
      "LegacyRevision", field("updated_at", &LegacyRevision::updated_at),
      field("version", &LegacyRevision::version),
      field("canonical_payload", &LegacyRevision::canonical_payload));
}

constexpr auto json_form(record::tag<Revision>) {
  using namespace record;
  return internal_enum<Revision>("Revision", "kind",
                                 newtype_variant<LogicalRevision>("Revision::Logical", "logical"),
                                 newtype_variant<LegacyRevision>("Revision::Legacy", "legacy"));
}

// Reads the stored text: members in any order, other members skipped, each field exactly
// once, integers within the signed 64-bit range; also the array [kind, field, field, field].
// The failure is the JSON reader's message.
std::expected<Revision, std::string> deserialize_revision(std::string_view text);

// The stored text: "kind" first, then the kind's fields in order, nothing between tokens.
// Fails with the writer's message for a text that is not UTF-8.
std::expected<std::string, std::string> serialize_revision(const Revision& revision);

}  // namespace velmarin::collections::v2
