#pragma once

// The text line of a log record, as every log output writes it:
//
//   2024-05-01T09:30:00.125+08:00 W windows/app history intent.set_failed clip=abc msg="..."
//
// timestamp, level letter, source token, target (without the core library's own prefix, "::"
// turned into "."), event name ("-" without one), the other fields as key=value in emission
// order, and the message last. A value is written bare unless it is empty or holds a blank,
// a double quote, "=" or a backslash; then it is quoted, with tab, line feed, carriage return,
// double quote and backslash escaped, so a line never breaks. Bytes of a finished line that
// are not UTF-8 are shown as U+FFFD.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/clock.hpp"
#include "base/log.hpp"

namespace velmarin::kit::utils::logging {

// The platform and component every line of this program carries after its level letter.
inline constexpr std::string_view kSourceToken = "windows/app";

// "E", "W", "I", "D" or "T".
std::string_view level_letter(base::log::Level level);

// Appends `value` bare or quoted, as the header describes.
void write_field_value(std::string& line, std::string_view value);

// The record's event name (the last "event" field) and its other fields in order, as views
// into the record.
struct CollectedFields {
  std::optional<std::string_view> event;
  std::vector<std::pair<std::string_view, std::string_view>> fields;
};
CollectedFields collect_record_fields(const std::vector<base::log::Field>& fields);

// "velmarin_kit::sync::cloud" -> "sync.cloud", "Velmarin::runtime" -> "Velmarin.runtime".
std::string rewrite_target(std::string_view target);

// "%Y-%m-%dT%H:%M:%S.mmm+hh:mm" of `time` in a zone `utc_offset` east of UTC.
std::string format_timestamp(std::chrono::system_clock::time_point time,
                             std::chrono::seconds utc_offset);
// The clock's current wall time in the process's local time zone.
std::string local_timestamp(const base::Clock& clock);
std::string local_timestamp();

// The line of one record with the given timestamp, or with the current local time.
std::string format_record_line(const base::log::Record& record, std::string_view timestamp);
std::string format_record_line(const base::log::Record& record);

// A record held back as a repeat, with the number of times it was held back.
struct RepeatEntry {
  base::log::Level level = base::log::Level::Info;
  std::string target;
  std::string event;
  std::vector<base::log::Field> fields;
  std::uint32_t count = 0;
};

// The summary line that stands for a held-back repeat: like a record line with `source` in
// place of the source token, no message, and " repeated=<count>" at the end.
std::string format_repeat_summary(std::string_view timestamp, std::string_view source,
                                  const RepeatEntry& entry);

}  // namespace velmarin::kit::utils::logging
