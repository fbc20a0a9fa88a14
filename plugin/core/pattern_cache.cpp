#include "plugin/core/pattern_cache.hpp"

#include <re2/re2.h>

#include <fmt/format.h>

namespace velmarin::plugin {

CompiledPattern::CompiledPattern(std::unique_ptr<re2::RE2> re) : re_(std::move(re)) {}
CompiledPattern::~CompiledPattern() = default;

bool CompiledPattern::search(std::string_view text) const {
  return re2::RE2::PartialMatch(re2::StringPiece(text.data(), text.size()), *re_);
}

std::expected<std::shared_ptr<const CompiledPattern>, PortValueError> compile_pattern(
    std::string_view pattern) {
  if (pattern.size() > kMaxPatternBytes) {
    return std::unexpected(PortValueError::Unsupported{
        fmt::format("pattern exceeds the {}-byte limit", kMaxPatternBytes)});
  }
  re2::RE2::Options options;
  options.set_log_errors(false);
  // RE2 gives two thirds of max_mem to the compiled program and the rest to the automaton
  // caches; this keeps the program within 1 MiB and each cache near it.
  options.set_max_mem(kMaxPatternProgramBytes * 3 / 2);
  auto re = std::make_unique<re2::RE2>(re2::StringPiece(pattern.data(), pattern.size()), options);
  if (!re->ok()) {
    return std::unexpected(PortValueError::Unsupported{
        fmt::format("pattern does not compile with the `re2` engine (note: ECMA-262 "
                    "lookaround/backreferences are not supported): {}",
                    re->error())});
  }
  return std::make_shared<const CompiledPattern>(std::move(re));
}

std::expected<std::shared_ptr<const CompiledPattern>, PortValueError> PatternCache::get(
    std::string_view pattern) {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(pattern);
  if (it == entries_.end()) {
    auto compiled = compile_pattern(pattern);
    Outcome outcome =
        compiled ? Outcome(std::move(*compiled)) : Outcome(std::move(compiled.error()));
    it = entries_.emplace(std::string(pattern), std::move(outcome)).first;
  }
  if (const auto* refusal = std::get_if<PortValueError>(&it->second)) {
    return std::unexpected(*refusal);
  }
  return std::get<std::shared_ptr<const CompiledPattern>>(it->second);
}

std::size_t PatternCache::size() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

}  // namespace velmarin::plugin
