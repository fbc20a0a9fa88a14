#pragma once

// Settings forms generated from a value's contract type: where the type offers a choice between
// variants (an internally or adjacently tagged enum) and where it holds a list, how each field is
// addressed and named ("engine.remote.endpoint"), the neutral value of every part, a value with
// one variant chosen, and the stored content of a choice. Pure functions of the type and value.

#include <expected>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "plugin/core/contract_ir.hpp"
#include "plugin/core/dynamic_value.hpp"

namespace velmarin::plugin::form {

// Path segments point into the type, which outlives them.
struct FieldSegment {
  const FieldNode* field = nullptr;
};
struct VariantSegment {
  const EnumTag* tag = nullptr;
  const VariantNode* variant = nullptr;
};
struct ItemSegment {
  const TypeNode* item = nullptr;
};
using FormSegment = std::variant<FieldSegment, VariantSegment, ItemSegment>;
using FormPath = std::vector<FormSegment>;

struct FormChoice {
  FormPath path;
  const EnumTag* tag = nullptr;
  const std::vector<VariantNode>* variants = nullptr;
};

struct FormList {
  FormPath path;  // ends with the list's own Item segment
  const TypeNode* item = nullptr;
};

struct FormEntries {
  std::vector<FormChoice> choices;
  std::vector<FormList> lists;
};

// Appends every choice and list of the type in walk order; `stack` is the path so far.
void collect_entries(const TypeNode& type, FormPath& stack, FormEntries& out);

// The object of a struct's fields that may not be left out, each with its neutral value.
nlohmann::json flatten_entries(const std::vector<FieldNode>& fields);
nlohmann::json default_value(const TypeNode& type);
nlohmann::json variant_default(const EnumTag& tag, const VariantNode& variant);
nlohmann::json collect_fields(const std::vector<TypeNode>& items);

// The slot the path addresses in a value built for the root type, building what the path needs
// (a missing member, a chosen variant, a first list item); a container of another kind than the
// path expects is refused.
std::expected<nlohmann::json*, std::string> values_from_json(nlohmann::json& root,
                                                             const FormPath& path);

// The names of the path's fields and variants joined by ".".
std::string path_names(const FormPath& path);

// The stored content of a choice: nothing when the path does not fit the stored values or the
// choice is externally tagged.
std::optional<nlohmann::json> apply_values(const FormChoice& choice, const nlohmann::json& stored);

// A dynamic value as JSON: integers exact, a float that is not finite as null, a repeated map
// key keeping its last value.
nlohmann::json dynamic_to_json(const DynamicValue& value);

}  // namespace velmarin::plugin::form
