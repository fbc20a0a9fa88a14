#pragma once

// Field patterns compiled on a linear-time engine (RE2: no lookaround, no backreferences),
// under fixed limits, and the per-contract cache that compiles each distinct pattern once.
// A refusal is cached like a success.

#include <expected>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>

#include "plugin/core/port_value_error.hpp"

namespace re2 {
class RE2;
}

namespace velmarin::plugin {

inline constexpr std::size_t kMaxPatternBytes = 1024;
inline constexpr std::int64_t kMaxPatternProgramBytes = 1048576;

class CompiledPattern {
 public:
  explicit CompiledPattern(std::unique_ptr<re2::RE2> re);
  ~CompiledPattern();
  // A match anywhere in the text.
  bool search(std::string_view text) const;

 private:
  std::unique_ptr<re2::RE2> re_;
};

std::expected<std::shared_ptr<const CompiledPattern>, PortValueError> compile_pattern(
    std::string_view pattern);

class PatternCache {
 public:
  // The cached outcome, compiling on first use while the lock is held.
  std::expected<std::shared_ptr<const CompiledPattern>, PortValueError> get(
      std::string_view pattern);
  // How many distinct patterns were compiled.
  std::size_t size() const;

 private:
  using Outcome = std::variant<std::shared_ptr<const CompiledPattern>, PortValueError>;
  mutable std::mutex mutex_;
  std::map<std::string, Outcome, std::less<>> entries_;
};

}  // namespace velmarin::plugin
