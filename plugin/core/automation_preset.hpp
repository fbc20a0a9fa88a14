#pragma once

// Automation presets a program declares: ready-made rules that run one of its functions on a
// schedule with a fixed input. Only their validity is judged here; scheduling is the
// automation scheduler's.

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace velmarin::plugin {

// The last instant that stays within the year 9999 in every zone (9999-12-30T22:00:00Z).
inline constexpr std::uint64_t kLatestTriggerMs = 253402207200000;

struct TimeOfDay {
  std::uint8_t hour = 0;
  std::uint8_t minute = 0;
};

enum class Weekday : std::uint8_t {
  Monday,
  Tuesday,
  Wednesday,
  Thursday,
  Friday,
  Saturday,
  Sunday
};

namespace repeat {
struct Daily {};
struct Weekdays {};
struct Weekly {
  std::vector<Weekday> days;
};
struct Monthly {
  std::uint8_t day = 1;
};
}  // namespace repeat
using Repeat = std::variant<repeat::Daily, repeat::Weekdays, repeat::Weekly, repeat::Monthly>;

namespace trigger {
struct Once {
  std::uint64_t at_ms = 0;
};
struct Every {
  std::uint64_t every_secs = 0;
  std::uint64_t start_ms = 0;
};
struct Calendar {
  TimeOfDay at;
  Repeat repeat;
  std::optional<std::string> zone;
};
}  // namespace trigger
using Trigger = std::variant<trigger::Once, trigger::Every, trigger::Calendar>;

// The input a rule passes: an optional value and named values.
struct FixedInput {
  std::optional<nlohmann::json> value;
  std::map<std::string, nlohmann::json> named;
};

struct AutomationPreset {
  std::string id;
  std::string name;
  std::string function;
  FixedInput input;
  Trigger trigger;
  nlohmann::json miss;     // the scheduler's, carried through
  nlohmann::json overlap;  // the scheduler's, carried through
};

std::expected<void, std::string> validate_trigger(const Trigger& trigger);

// The bytes of the fixed input's compact JSON text, counted without writing it.
std::uint64_t fixed_input_size(const FixedInput& input);
// The bytes of a value's compact JSON text.
std::uint64_t compact_json_size(const nlohmann::json& value);

}  // namespace velmarin::plugin
