#include "plugin/core/problem.hpp"

#include "plugin/core/overloaded.hpp"

namespace velmarin::plugin {
namespace {

using E = PortValueError;

ProblemCode code_of(const PortValueError& error) {
  return std::visit(Overloaded{
                        [](const E::UnknownVariant&) { return ProblemCode::Unknown; },
                        [](const E::UnknownField&) { return ProblemCode::Unknown; },
                        [](const E::MissingRequiredField&) { return ProblemCode::Missing; },
                        [](const E::MissingRequiredPort&) { return ProblemCode::Missing; },
                        [](const E::NumericOutOfRange&) { return ProblemCode::Range; },
                        [](const E::RangeMismatch&) { return ProblemCode::Range; },
                        [](const E::PatternMismatch&) { return ProblemCode::Pattern; },
                        [](const E::LengthMismatch&) { return ProblemCode::Length; },
                        [](const E::ItemsMismatch&) { return ProblemCode::Items; },
                        [](const E::Invalid& i) {
                          return i.problems.empty() ? ProblemCode::Type
                                                    : code_of(i.problems.front().error);
                        },
                        [](const auto&) { return ProblemCode::Type; },
                    },
                    error.value());
}

}  // namespace

Problem problem_of(ProblemPart part, std::vector<std::string> path, const PortValueError& error) {
  return Problem{std::move(path), error.to_string(), part, code_of(error)};
}

std::vector<Problem> problems(const PortValueError& error, ProblemPart part) {
  std::vector<Problem> out;
  if (const auto* invalid = error.get_if<E::Invalid>()) {
    out.reserve(invalid->problems.size());
    for (const auto& located : invalid->problems) {
      out.push_back(problem_of(part, located.path, located.error));
    }
    return out;
  }
  out.push_back(problem_of(part, {}, error));
  return out;
}

nlohmann::json problems_json(const std::vector<Problem>& problems) {
  nlohmann::json out = nlohmann::json::array();
  for (const auto& p : problems) {
    out.push_back(nlohmann::json::parse(record::write_text(p).value()));
  }
  return out;
}

}  // namespace velmarin::plugin
