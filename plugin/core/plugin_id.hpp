#pragma once

// Identifiers of plugins and host operations. A plugin id is three or more dot-separated
// segments of [a-z0-9_-] beginning with a letter or digit; the host composes the ids of its own
// programs from the application id. An operation id is a bounded, lowercase namespaced name
// with a contract version of at least 1.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "plugin/core/failure.hpp"

namespace velmarin::plugin {

struct PluginId {
  // Accepted, or the refusal message.
  static std::expected<void, std::string> parse(std::string_view text);
  // "<app id>.<slug of middle>.<slug of name>", the app id trimmed and lower-cased.
  static std::expected<std::string, std::string> compose(std::string_view app_id,
                                                         std::string_view middle,
                                                         std::string_view name);
  // One segment made of free text: "My Notes!" gives "my-notes"; never empty.
  static std::string slug(std::string_view text);
};

struct OperationId {
  static constexpr std::size_t kMaxBytes = 256;
  // The invalid-input failure for a malformed id (judged first) or a version of 0.
  static std::expected<void, Failure> parse(std::string_view id, std::uint32_t version);
};

}  // namespace velmarin::plugin
