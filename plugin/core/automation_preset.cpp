#include "plugin/core/automation_preset.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "plugin/core/canonical_json.hpp"
#include "plugin/core/overloaded.hpp"

namespace velmarin::plugin {
namespace {

using Check = std::expected<void, std::string>;

Check refuse(std::string_view message) { return std::unexpected(std::string(message)); }

bool zone_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '-' || c == '_';
}

bool valid_zone(std::string_view zone) {
  if (zone.empty() || zone.size() > 64) return false;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= zone.size(); ++i) {
    if (i < zone.size() && zone[i] != '/') {
      if (!zone_char(zone[i])) return false;
      continue;
    }
    if (i == start) return false;
    start = i + 1;
  }
  return true;
}

std::uint64_t string_size(std::string_view text) {
  std::uint64_t size = 2;
  for (unsigned char c : text) {
    if (c == '"' || c == '\\' || c == '\b' || c == '\f' || c == '\n' || c == '\r' || c == '\t') {
      size += 2;
    } else if (c < 0x20) {
      size += 6;
    } else {
      size += 1;
    }
  }
  return size;
}

}  // namespace

Check validate_trigger(const Trigger& t) {
  return std::visit(
      Overloaded{
          [](const trigger::Once& once) -> Check {
            if (once.at_ms > kLatestTriggerMs) {
              return refuse("the time is not a time between 1970 and the year 9999");
            }
            return {};
          },
          [](const trigger::Every& every) -> Check {
            if (every.every_secs < 60 || every.every_secs > 4294967295ull) {
              return refuse("an interval is 60 to 4294967295 seconds");
            }
            if (every.start_ms > kLatestTriggerMs) {
              return refuse("the start is not a time between 1970 and the year 9999");
            }
            return {};
          },
          [](const trigger::Calendar& calendar) -> Check {
            if (calendar.at.hour > 23 || calendar.at.minute > 59) {
              return refuse("a time of day is 00:00 to 23:59");
            }
            if (const auto* weekly = std::get_if<repeat::Weekly>(&calendar.repeat)) {
              const bool increasing = !weekly->days.empty() &&
                                      std::adjacent_find(weekly->days.begin(), weekly->days.end(),
                                                         [](Weekday a, Weekday b) {
                                                           return a >= b;
                                                         }) == weekly->days.end();
              if (!increasing) {
                return refuse(
                    "a weekly trigger names one to seven days, Monday to Sunday, each once");
              }
            }
            if (const auto* monthly = std::get_if<repeat::Monthly>(&calendar.repeat)) {
              if (monthly->day < 1 || monthly->day > 31)
                return refuse("a day of the month is 1 to 31");
            }
            if (calendar.zone && !valid_zone(*calendar.zone)) {
              return std::unexpected(fmt::format("`{}` is not a time zone name", *calendar.zone));
            }
            return {};
          },
      },
      t);
}

std::uint64_t compact_json_size(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null:
      return 4;
    case nlohmann::json::value_t::boolean:
      return value.get<bool>() ? 4 : 5;
    case nlohmann::json::value_t::string:
      return string_size(value.get_ref<const std::string&>());
    case nlohmann::json::value_t::array: {
      std::uint64_t size = 2 + (value.empty() ? 0 : value.size() - 1);
      for (const auto& item : value) size += compact_json_size(item);
      return size;
    }
    case nlohmann::json::value_t::object: {
      std::uint64_t size = 2 + (value.empty() ? 0 : value.size() - 1);
      for (const auto& [key, member] : value.items()) {
        size += string_size(key) + 1 + compact_json_size(member);
      }
      return size;
    }
    default:
      return canonical_number_text(value).size();
  }
}

std::uint64_t fixed_input_size(const FixedInput& input) {
  std::uint64_t size = input.value ? compact_json_size(*input.value) : 0;
  size += 2 + (input.named.empty() ? 0 : input.named.size() - 1);
  for (const auto& [key, value] : input.named)
    size += string_size(key) + 1 + compact_json_size(value);
  return size;
}

}  // namespace velmarin::plugin
