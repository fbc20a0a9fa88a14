#pragma once

// A plugin's translated texts by locale tag and message key ("plugin.name", "fn.{name}.title"),
// and the choice of one locale's text for a requested locale.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmarin::plugin {

struct LocalizedText {
  // Locale tag -> message key -> text; both in ascending byte order.
  std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> locales;

  // The text of the chosen locale exactly as stored: the requested tag and its shorter
  // prefixes, then the Chinese script forms ("zh-cn", "zh-sg" -> "zh-hans"; "zh-tw", "zh-hk",
  // "zh-mo" -> "zh-hant"), then the first locale of the same language, then "en". Only locales
  // whose text for the key is not blank take part.
  std::optional<std::string_view> resolve(std::string_view locale, std::string_view key) const;
  // The locales whose text for the key is not blank, in ascending order.
  std::vector<std::string_view> locales_with_text(std::string_view key) const;
  // The first tag equal to the candidate, reading "_" as "-" and ignoring ASCII case.
  static std::optional<std::string_view> find_tag(const std::vector<std::string_view>& tags,
                                                  std::string_view candidate);

  friend bool operator==(const LocalizedText&, const LocalizedText&) = default;
};

}  // namespace velmarin::plugin
