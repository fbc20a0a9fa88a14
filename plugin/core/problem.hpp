#pragma once

// Port value errors as located problems: what a form or a tool shows next to the offending
// field, and what a failure carries in its "problems" detail as
// {"part": ..., "path": [...], "code": ..., "message": ...}.

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/record/record.hpp"
#include "plugin/core/port_value_error.hpp"

namespace velmarin::plugin {

enum class ProblemPart : std::uint8_t { Request, Options, Config, Service };
enum class ProblemCode : std::uint8_t { Missing, Unknown, Type, Pattern, Range, Length, Items };

constexpr auto json_form(record::tag<ProblemPart>) {
  using namespace record;
  return unit_enum<ProblemPart>(
      "ProblemPart", unit(ProblemPart::Request, "request"), unit(ProblemPart::Options, "options"),
      unit(ProblemPart::Config, "config"), unit(ProblemPart::Service, "service"));
}

constexpr auto json_form(record::tag<ProblemCode>) {
  using namespace record;
  return unit_enum<ProblemCode>(
      "ProblemCode", unit(ProblemCode::Missing, "missing"), unit(ProblemCode::Unknown, "unknown"),
      unit(ProblemCode::Type, "type"), unit(ProblemCode::Pattern, "pattern"),
      unit(ProblemCode::Range, "range"), unit(ProblemCode::Length, "length"),
      unit(ProblemCode::Items, "items"));
}

struct Problem {
  std::vector<std::string> path;
  std::string message;
  ProblemPart part = ProblemPart::Request;
  ProblemCode code = ProblemCode::Type;
  friend bool operator==(const Problem&, const Problem&) = default;
};

constexpr auto json_form(record::tag<Problem>) {
  using namespace record;
  return record_form<Problem>("Problem", field("part", &Problem::part),
                              field("path", &Problem::path), field("code", &Problem::code),
                              field("message", &Problem::message));
}

Problem problem_of(ProblemPart part, std::vector<std::string> path, const PortValueError& error);

// One problem per located error of an Invalid, else one problem with an empty path.
std::vector<Problem> problems(const PortValueError& error, ProblemPart part);

// The JSON array a failure carries as its "problems" detail.
nlohmann::json problems_json(const std::vector<Problem>& problems);

}  // namespace velmarin::plugin
