#pragma once

// Settings inside a plugin's configuration document, addressed by paths of steps derived from
// the configuration type: a field step names a member, a variant step requires the current
// object to be a variant (its tag member holds the name) and, when adjacently tagged, moves into
// its content member. The settings index lists the secret settings, the keyed lists (lists of
// items identified by an "id", named by a `keyed` hint) with their items' secrets, and the
// settings that hold an item of a keyed list (a "key_of:" hint). Reading never fails loudly: a
// path that does not fit the document reads as nothing and refuses to write.

#include <expected>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "plugin/core/contract_ir.hpp"
#include "plugin/core/ir_error.hpp"

namespace velmarin::plugin {

struct FieldStep {
  std::string name;
  bool into_object = false;  // a missing member is created as an object when writing
  friend bool operator==(const FieldStep&, const FieldStep&) = default;
};

struct VariantStep {
  std::string tag;
  std::string variant;
  std::optional<std::string> content;  // adjacently tagged: the member holding the variant
  friend bool operator==(const VariantStep&, const VariantStep&) = default;
};

using ConfigStep = std::variant<FieldStep, VariantStep>;

struct ConfigPath {
  std::vector<ConfigStep> steps;

  const nlohmann::json* get(const nlohmann::json& document) const;
  // Stores the text under the last (field) step; false when the path does not fit.
  bool set_text(nlohmann::json& document, std::string_view text) const;
  friend bool operator==(const ConfigPath&, const ConfigPath&) = default;
};

// Hints on settings by dotted name: `keyed` names a list's label field (making it a keyed
// list), `key_of` the dotted name of the keyed list whose item a setting holds.
struct SettingsHints {
  std::map<std::string, std::string, std::less<>> keyed;
  std::map<std::string, std::string, std::less<>> key_of;
};

struct SecretSetting {
  ConfigPath path;
  std::string name;
};

struct KeyedList {
  ConfigPath path;
  std::string name;
  std::string label_field;
  std::vector<SecretSetting> item_secrets;  // paths inside one item
};

struct ItemReference {
  std::string setting;
  std::string list;
};

struct KeyedItem {
  std::string id;
  nlohmann::json item;
  friend bool operator==(const KeyedItem&, const KeyedItem&) = default;
};

struct SettingsIndex {
  std::vector<SecretSetting> secrets;
  std::vector<KeyedList> keyed_lists;
  std::vector<ItemReference> item_references;
  ShapeHash shape{};

  static std::expected<SettingsIndex, IrError> build(const TypeNode& config,
                                                     const SettingsHints& hints,
                                                     std::span<const std::string> further_lists);

  std::optional<std::string> first_present_secret(const nlohmann::json& document) const;
  std::vector<std::string> secret_names(const nlohmann::json& document) const;
  std::map<std::string, std::vector<KeyedItem>> keyed_items(const nlohmann::json& document) const;
};

// The items of a JSON list that are objects with a text "id", in order.
std::vector<KeyedItem> keyed_list_items(const nlohmann::json& list);

}  // namespace velmarin::plugin
