// The record line and the repeat summary line.

#include <iterator>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "base/utf8.hpp"
#include "velmarin-kit/src/utils/logging.hpp"

namespace velmarin::kit::utils::logging {
namespace {

using base::log::Level;

constexpr std::string_view kKitPrefix = "velmarin_kit::";

// Most lines fit without growing the buffer.
constexpr std::size_t kLineCapacity = 128;

void append_rewritten_target(std::string& line, std::string_view target) {
  if (target.starts_with(kKitPrefix)) target.remove_prefix(kKitPrefix.size());
  for (std::size_t i = 0; i < target.size();) {
    if (target[i] == ':' && i + 1 < target.size() && target[i + 1] == ':') {
      line.push_back('.');
      i += 2;
    } else {
      line.push_back(target[i]);
      ++i;
    }
  }
}

// "<timestamp> <letter> <source> <target> <event>"
void append_head(std::string& line, std::string_view timestamp, Level level,
                 std::string_view source, std::string_view target, std::string_view event) {
  line += timestamp;
  line.push_back(' ');
  line += level_letter(level);
  line.push_back(' ');
  line += source;
  line.push_back(' ');
  append_rewritten_target(line, target);
  line.push_back(' ');
  line += event;
}

// Log outputs take text: bytes that are not UTF-8 (from a clip, a file name, a peer) are
// shown as U+FFFD rather than written raw.
std::string as_text(std::string line) {
  if (base::is_valid_utf8(line)) return line;
  return base::utf8_lossy(line);
}

void append_field(std::string& line, std::string_view key, std::string_view value) {
  line.push_back(' ');
  line += key;
  line.push_back('=');
  write_field_value(line, value);
}

}  // namespace

std::string_view level_letter(Level level) {
  switch (level) {
    case Level::Error:
      return "E";
    case Level::Warn:
      return "W";
    case Level::Info:
      return "I";
    case Level::Debug:
      return "D";
    case Level::Trace:
      return "T";
  }
  return "I";  // only reachable through a cast; a log line must still come out
}

CollectedFields collect_record_fields(const std::vector<base::log::Field>& fields) {
  CollectedFields out;
  out.fields.reserve(fields.size());
  for (const auto& f : fields) {
    if (f.key == "event") {
      out.event = f.value;
    } else {
      out.fields.emplace_back(f.key, f.value);
    }
  }
  return out;
}

std::string rewrite_target(std::string_view target) {
  std::string out;
  out.reserve(target.size());
  append_rewritten_target(out, target);
  return out;
}

std::string format_record_line(const base::log::Record& record, std::string_view timestamp) {
  const CollectedFields collected = collect_record_fields(record.fields);
  std::string line;
  line.reserve(kLineCapacity);
  append_head(line, timestamp, record.level, kSourceToken, record.target,
              collected.event.value_or("-"));
  for (const auto& [key, value] : collected.fields) append_field(line, key, value);
  if (!record.message.empty()) append_field(line, "msg", record.message);
  return as_text(std::move(line));
}

std::string format_record_line(const base::log::Record& record) {
  return format_record_line(record, local_timestamp());
}

std::string format_repeat_summary(std::string_view timestamp, std::string_view source,
                                  const RepeatEntry& entry) {
  std::string line;
  line.reserve(kLineCapacity);
  append_head(line, timestamp, entry.level, source, entry.target, entry.event);
  for (const auto& f : entry.fields) append_field(line, f.key, f.value);
  fmt::format_to(std::back_inserter(line), " repeated={}", entry.count);
  return as_text(std::move(line));
}

}  // namespace velmarin::kit::utils::logging
