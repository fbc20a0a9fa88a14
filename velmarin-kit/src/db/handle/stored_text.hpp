#pragma once

// The text a ClipDatabase write stores must be UTF-8. SQLite keeps any bytes, but every later
// read that loads such a row fails ("Error deserializing field 'id'"), so one bad text would
// hide the whole history page around it. The writes check their texts before any work is
// submitted: a refusal names the first bad field, and nothing is written.
//
// Ids that a write only looks rows up by (deletes without tombstones, confirmations, clears)
// are not checked: they store nothing, and they are how a row stored before this check can
// still be removed.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "velmarin-kit/src/db/error/clip_db_error.hpp"
#include "velmarin-kit/src/db/statements/clip_source.hpp"
#include "velmarin-kit/src/db/statements/templates.hpp"

namespace velmarin::kit::docs {
struct ClipDoc;
}  // namespace velmarin::kit::docs

namespace velmarin::kit::db {

struct ClipRows;

// Collects the first field of a record whose text is not UTF-8.
class TextCheck {
 public:
  explicit TextCheck(std::string_view record) : record_(record) {}

  TextCheck& text(std::string_view field, const std::string& value);
  TextCheck& text(std::string_view field, const std::optional<std::string>& value);
  TextCheck& texts(std::string_view field, std::span<const std::string> values);
  TextCheck& device(const ClipDevice& device);
  TextCheck& app(const ClipApp& app);
  TextCheck& sender(const ClipSender& sender);

  // Nothing, or the Query failure "the <record>'s <field> is not valid UTF-8".
  std::optional<ClipDbError> failure() const;

 private:
  std::string_view record_;
  std::optional<std::string> bad_field_;
};

std::optional<ClipDbError> refuse_non_utf8(const ClipRows& rows);
std::optional<ClipDbError> refuse_non_utf8(const docs::ClipDoc& doc, const ClipDevice& device,
                                           const std::optional<std::string>& source_device_id);
std::optional<ClipDbError> refuse_non_utf8(const TemplateRow& row, const ClipDevice& device);
// Ids a write stores (tombstones, re-index marks).
std::optional<ClipDbError> refuse_non_utf8_ids(std::string_view record,
                                               std::span<const std::string> ids);

}  // namespace velmarin::kit::db
