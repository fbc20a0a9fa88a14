#pragma once

// Semantic versions (SemVer 2.0.0): parsing and precedence. Build metadata takes part in the
// order only as the last tie-break.

#include <compare>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "base/record/record.hpp"

namespace velmarin::plugin {

struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> pre;    // pre-release identifiers
  std::vector<std::string> build;  // build metadata identifiers

  // "2.1.0", "1.0.0-rc.1+build.5"; the refusal quotes the text.
  static std::expected<SemVer, std::string> parse(std::string_view text);
  std::string to_string() const;

  friend std::strong_ordering operator<=>(const SemVer& a, const SemVer& b);
  friend bool operator==(const SemVer& a, const SemVer& b) {
    return (a <=> b) == std::strong_ordering::equal;
  }
};

// The plugin API range a plugin declares; `target` is not checked.
struct ApiRange {
  SemVer min;
  SemVer target;
  std::optional<SemVer> max;
};

// Whether the host's plugin API lies in the range, or the text of the mismatch.
std::expected<void, std::string> check_api_range(const ApiRange& range, const SemVer& host);

}  // namespace velmarin::plugin

// A version is written as its text.
template <>
struct velmarin::record::Codec<velmarin::plugin::SemVer> {
  static Result<void> read(Source& s, velmarin::plugin::SemVer& out) {
    std::string text;
    if (auto r = s.take_string(text); !r) return r;
    auto parsed = velmarin::plugin::SemVer::parse(text);
    if (!parsed) return std::unexpected(Error::custom(std::move(parsed.error())));
    out = std::move(*parsed);
    return {};
  }
  static WriteResult write(Writer& w, const velmarin::plugin::SemVer& v) {
    w.string(v.to_string());
    return {};
  }
};

namespace velmarin::plugin {
constexpr auto json_form(record::tag<ApiRange>) {
  return record::record_form<ApiRange>("ApiRange", record::field("min", &ApiRange::min),
                                       record::field("target", &ApiRange::target),
                                       record::field("max", &ApiRange::max).or_default());
}
}  // namespace velmarin::plugin
