#include "plugin/core/config_path.hpp"

#include <algorithm>

#include "plugin/core/type_check.hpp"

namespace velmarin::plugin {
namespace {

using Json = nlohmann::json;

bool is_secret(const FieldNode& field) {
  return std::any_of(field.rules.begin(), field.rules.end(), [](const ValidationRule& r) {
    return std::holds_alternative<rule::Secret>(r);
  });
}

// Whether a value of the type is written as a JSON object.
bool object_shaped(const TypeNode& type) {
  const TypeNode& t = type.without_newtypes();
  if (const auto* o = t.get_if<node::Option>()) return object_shaped(*o->inner);
  return t.kind() == TypeKind::Struct || t.kind() == TypeKind::Enum || t.kind() == TypeKind::Map;
}

std::string joined(const std::string& prefix, std::string_view name) {
  return prefix.empty() ? std::string(name) : prefix + "." + std::string(name);
}

struct Collector {
  const SettingsHints& hints;
  SettingsIndex& index;

  // Walks the fields of a struct at `path`; `name` is the dotted name so far; `keyed` collects
  // the secrets of a keyed list's items instead of the plain ones.
  void fields(const std::vector<FieldNode>& fields, const ConfigPath& path, const std::string& name,
              std::vector<SecretSetting>* item_secrets) {
    for (const auto& field : fields) {
      ConfigPath here = path;
      here.steps.push_back(FieldStep{field.name, object_shaped(field.type)});
      const std::string dotted = joined(name, field.name);
      if (is_secret(field)) {
        (item_secrets ? *item_secrets : index.secrets).push_back({here, dotted});
        continue;
      }
      if (auto ref = hints.key_of.find(dotted); ref != hints.key_of.end()) {
        index.item_references.push_back({dotted, ref->second});
      }
      type(field.type, here, dotted, item_secrets);
    }
  }

  void type(const TypeNode& t, const ConfigPath& path, const std::string& name,
            std::vector<SecretSetting>* item_secrets) {
    const TypeNode& inner = t.without_newtypes();
    if (const auto* o = inner.get_if<node::Option>())
      return type(*o->inner, path, name, item_secrets);
    if (const auto* s = inner.get_if<node::Struct>())
      return fields(s->fields, path, name, item_secrets);
    if (const auto* l = inner.get_if<node::List>()) {
      const auto keyed = hints.keyed.find(name);
      const auto* item = l->item->without_newtypes().get_if<node::Struct>();
      if (keyed == hints.keyed.end() || !item || item_secrets) return;
      KeyedList list{path, name, keyed->second, {}};
      fields(item->fields, ConfigPath{}, "", &list.item_secrets);
      index.keyed_lists.push_back(std::move(list));
      return;
    }
    const auto* e = inner.get_if<node::Enum>();
    if (!e) return;
    for (const auto& variant : e->variants) {
      const std::vector<FieldNode>* vf = nullptr;
      if (const auto* s = std::get_if<shape::Struct>(&variant.shape)) vf = &s->fields;
      if (const auto* n = std::get_if<shape::Newtype>(&variant.shape)) {
        if (const auto* s = n->inner.without_newtypes().get_if<node::Struct>()) vf = &s->fields;
      }
      if (!vf) continue;
      ConfigPath here = path;
      std::visit(
          [&](const auto& tag) {
            using T = std::decay_t<decltype(tag)>;
            if constexpr (std::is_same_v<T, tag::External>) {
              here.steps.push_back(FieldStep{variant.name, true});
            } else if constexpr (std::is_same_v<T, tag::Internal>) {
              here.steps.push_back(VariantStep{tag.tag, variant.name, std::nullopt});
            } else {
              here.steps.push_back(VariantStep{tag.tag, variant.name, tag.content});
            }
          },
          e->tag);
      fields(*vf, here, joined(name, variant.name), item_secrets);
    }
  }
};

// Takes one step of a read; nullptr when it does not fit.
const Json* step(const Json* at, const ConfigStep& s) {
  if (!at->is_object()) return nullptr;
  if (const auto* f = std::get_if<FieldStep>(&s)) {
    const auto it = at->find(f->name);
    return it == at->end() ? nullptr : &*it;
  }
  const auto& v = std::get<VariantStep>(s);
  const auto tag = at->find(v.tag);
  if (tag == at->end() || !tag->is_string() || tag->get_ref<const std::string&>() != v.variant) {
    return nullptr;
  }
  if (!v.content) return at;
  const auto content = at->find(*v.content);
  return content == at->end() ? nullptr : &*content;
}

}  // namespace

const Json* ConfigPath::get(const Json& document) const {
  const Json* at = &document;
  for (const auto& s : steps) {
    at = step(at, s);
    if (!at) return nullptr;
  }
  return at;
}

bool ConfigPath::set_text(Json& document, std::string_view text) const {
  if (steps.empty()) return false;
  Json* at = &document;
  for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
    if (const auto* f = std::get_if<FieldStep>(&steps[i])) {
      if (at->is_object() && f->into_object && !at->contains(f->name))
        (*at)[f->name] = Json::object();
    }
    at = const_cast<Json*>(step(at, steps[i]));
    if (!at) return false;
  }
  const auto* last = std::get_if<FieldStep>(&steps.back());
  if (!last || !at->is_object()) return false;
  (*at)[last->name] = std::string(text);
  return true;
}

std::vector<KeyedItem> keyed_list_items(const Json& list) {
  std::vector<KeyedItem> out;
  if (!list.is_array()) return out;
  for (const auto& item : list) {
    if (!item.is_object()) continue;
    const auto id = item.find("id");
    if (id != item.end() && id->is_string()) out.push_back({id->get<std::string>(), item});
  }
  return out;
}

std::expected<SettingsIndex, IrError> SettingsIndex::build(
    const TypeNode& config, const SettingsHints& hints,
    std::span<const std::string> further_lists) {
  std::uint64_t counter = 0;
  if (auto ok = validate_type(config, 0, counter, TypeRole::Config); !ok) {
    return std::unexpected(std::move(ok.error()));
  }
  const auto* root = config.without_newtypes().get_if<node::Struct>();
  if (!root) return std::unexpected(IrError::ConfigNotAStruct{});
  SettingsIndex index;
  Collector{hints, index}.fields(root->fields, ConfigPath{}, "", nullptr);
  for (const auto& ref : index.item_references) {
    const bool own = std::any_of(index.keyed_lists.begin(), index.keyed_lists.end(),
                                 [&](const KeyedList& l) { return l.name == ref.list; });
    const bool further =
        std::find(further_lists.begin(), further_lists.end(), ref.list) != further_lists.end();
    if (!own && !further) return std::unexpected(IrError::KeyOfUnknownList{ref.setting, ref.list});
  }
  index.shape = shape_hash(config);
  return index;
}

std::optional<std::string> SettingsIndex::first_present_secret(const Json& document) const {
  for (const auto& secret : secrets) {
    if (secret.path.get(document)) return secret.name;
  }
  for (const auto& list : keyed_lists) {
    const Json* items = list.path.get(document);
    if (!items || !items->is_array()) continue;
    for (const auto& secret : list.item_secrets) {
      for (const auto& item : *items) {
        if (secret.path.get(item)) return list.name + "." + secret.name;
      }
    }
  }
  return std::nullopt;
}

std::vector<std::string> SettingsIndex::secret_names(const Json& document) const {
  std::vector<std::string> out;
  for (const auto& secret : secrets) out.push_back(secret.name);
  for (const auto& list : keyed_lists) {
    const Json* items = list.path.get(document);
    if (!items || !items->is_array()) continue;
    for (const auto& item : keyed_list_items(*items)) {
      for (const auto& secret : list.item_secrets)
        out.push_back(list.name + "." + item.id + "." + secret.name);
    }
  }
  return out;
}

std::map<std::string, std::vector<KeyedItem>> SettingsIndex::keyed_items(
    const Json& document) const {
  std::map<std::string, std::vector<KeyedItem>> out;
  for (const auto& list : keyed_lists) {
    const Json* items = list.path.get(document);
    out[list.name] = items ? keyed_list_items(*items) : std::vector<KeyedItem>{};
  }
  return out;
}

}  // namespace velmarin::plugin
