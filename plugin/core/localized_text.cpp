#include "plugin/core/localized_text.hpp"

#include <algorithm>

#include "plugin/core/text_classes.hpp"

namespace velmarin::plugin {
namespace {

char folded(char c) {
  if (c == '_') return '-';
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool same_tag(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return folded(x) == folded(y); });
}

std::string normalized(std::string_view locale) {
  std::string out(text::trim_blanks(locale));
  std::transform(out.begin(), out.end(), out.begin(), folded);
  return out;
}

// The language: the text before the first "-" or "_".
std::string_view first_subtag(std::string_view tag) {
  return tag.substr(0, tag.find_first_of("-_"));
}

}  // namespace

std::vector<std::string_view> LocalizedText::locales_with_text(std::string_view key) const {
  std::vector<std::string_view> out;
  for (const auto& [tag, texts] : locales) {
    const auto it = texts.find(key);
    if (it != texts.end() && !text::trim_blanks(it->second).empty()) out.push_back(tag);
  }
  return out;
}

std::optional<std::string_view> LocalizedText::find_tag(const std::vector<std::string_view>& tags,
                                                        std::string_view candidate) {
  for (const auto tag : tags) {
    if (same_tag(tag, candidate)) return tag;
  }
  return std::nullopt;
}

std::optional<std::string_view> LocalizedText::resolve(std::string_view locale,
                                                       std::string_view key) const {
  const auto candidates = locales_with_text(key);
  const std::string wanted = normalized(locale);
  std::optional<std::string_view> chosen;
  for (std::string_view tried = wanted; !chosen && !tried.empty();) {
    chosen = find_tag(candidates, tried);
    const auto dash = tried.rfind('-');
    tried = dash == std::string_view::npos ? std::string_view() : tried.substr(0, dash);
  }
  if (!chosen && (wanted == "zh-cn" || wanted == "zh-sg")) chosen = find_tag(candidates, "zh-hans");
  if (!chosen && (wanted == "zh-tw" || wanted == "zh-hk" || wanted == "zh-mo")) {
    chosen = find_tag(candidates, "zh-hant");
  }
  const std::string_view language = first_subtag(wanted);
  if (!chosen && !language.empty()) {
    for (const auto tag : candidates) {
      if (same_tag(first_subtag(tag), language)) {
        chosen = tag;
        break;
      }
    }
  }
  if (!chosen) chosen = find_tag(candidates, "en");
  if (!chosen) return std::nullopt;
  return locales.find(*chosen)->second.find(key)->second;
}

}  // namespace velmarin::plugin
