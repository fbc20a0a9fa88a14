#pragma once

// The history store's new-clip input: in its content form, captured content with the parts
// that may come with it (the clip's source). Other forms join with the history store.

#include <optional>
#include <string_view>
#include <variant>

#include "clipboard/clipboard/model.hpp"
#include "velmarin-kit/src/db/statements/clip_source.hpp"

namespace velmarin::kit {

struct ContentClipInput {
  clipboard::ClipContent content;
  std::optional<db::ClipSource> source;
};

using ClipInput = std::variant<ContentClipInput>;

// The content form holding one plain-text entry of `text`, every optional part absent.
inline ClipInput text_clip_input(std::string_view text) {
  return ContentClipInput{clipboard::text_content(text), std::nullopt};
}

}  // namespace velmarin::kit
