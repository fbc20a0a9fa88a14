#include "plugin/core/json_schema.hpp"

#include <array>
#include <cmath>
#include <utility>

#include "base/expected.hpp"
#include "plugin/core/overloaded.hpp"
#include "plugin/core/payload.hpp"
#include "plugin/core/uti.hpp"

namespace velmarin::plugin {
namespace {

using Json = nlohmann::json;

constexpr std::array<std::string_view, 10> kFormats = {
    "int8", "int16", "int32", "int64", "uint8", "uint16", "uint32", "uint64", "float", "double"};

Json number_schema(NumberWidth w) {
  const bool is_float = w == NumberWidth::F32 || w == NumberWidth::F64;
  return {{"type", is_float ? "number" : "integer"},
          {"format", std::string(kFormats[static_cast<std::size_t>(w)])}};
}

void apply_rule(Json& target, const ValidationRule& rule) {
  std::visit(Overloaded{
                 [&](const rule::Pattern& p) { target["pattern"] = p.pattern; },
                 [&](const rule::Range& r) {
                   if (r.min) target["minimum"] = range_bound_json(*r.min);
                   if (r.max) target["maximum"] = range_bound_json(*r.max);
                 },
                 [&](const rule::Length& r) {
                   if (r.min) target["minLength"] = *r.min;
                   if (r.max) target["maxLength"] = *r.max;
                 },
                 [&](const rule::Items& r) {
                   if (r.min) target["minItems"] = *r.min;
                   if (r.max) target["maxItems"] = *r.max;
                 },
                 [&](const rule::Secret&) { target["writeOnly"] = true; },
             },
             rule);
}

struct TagPair {
  std::string_view tag;
  std::string_view variant;
};

std::expected<Json, IrError> struct_schema(const std::vector<FieldNode>& fields, bool closed,
                                           std::optional<TagPair> tag) {
  Json properties = Json::object();
  Json required = Json::array();
  if (tag) {
    properties[std::string(tag->tag)] = {{"const", std::string(tag->variant)}};
    required.push_back(std::string(tag->tag));
  }
  for (const auto& f : fields) {
    properties[f.name] = VELMARIN_TRY(field_json_schema(f));
    if (!f.omittable) required.push_back(f.name);
  }
  Json out = {{"type", "object"}, {"properties", std::move(properties)}};
  if (!required.empty()) out["required"] = std::move(required);
  if (closed) out["additionalProperties"] = false;
  return out;
}

std::expected<Json, IrError> tuple_schema(const std::vector<TypeNode>& items) {
  Json schemas = Json::array();
  for (const auto& item : items) schemas.push_back(VELMARIN_TRY(json_schema(item)));
  return Json{{"type", "array"},
              {"items", std::move(schemas)},
              {"minItems", items.size()},
              {"maxItems", items.size()}};
}

std::expected<std::optional<Json>, IrError> shape_schema(const VariantShape& shape, bool closed) {
  return std::visit(Overloaded{
                        [](const shape::Unit&) -> std::expected<std::optional<Json>, IrError> {
                          return std::nullopt;
                        },
                        [](const shape::Newtype& s) -> std::expected<std::optional<Json>, IrError> {
                          return VELMARIN_TRY(json_schema(s.inner));
                        },
                        [](const shape::Tuple& s) -> std::expected<std::optional<Json>, IrError> {
                          return VELMARIN_TRY(tuple_schema(s.items));
                        },
                        [&](const shape::Struct& s) -> std::expected<std::optional<Json>, IrError> {
                          return VELMARIN_TRY(struct_schema(s.fields, closed, std::nullopt));
                        },
                    },
                    shape);
}

std::expected<Json, IrError> enum_schema(const node::Enum& e) {
  Json alternatives = Json::array();
  if (std::holds_alternative<tag::External>(e.tag)) {
    Json units = Json::array();
    for (const auto& v : e.variants) {
      if (std::holds_alternative<shape::Unit>(v.shape)) units.push_back(v.name);
    }
    if (!units.empty()) alternatives.push_back({{"type", "string"}, {"enum", std::move(units)}});
    for (const auto& v : e.variants) {
      if (std::holds_alternative<shape::Unit>(v.shape)) continue;
      auto payload = VELMARIN_TRY(shape_schema(v.shape, e.closed));
      alternatives.push_back({{"type", "object"},
                              {"properties", {{v.name, std::move(*payload)}}},
                              {"required", {v.name}},
                              {"additionalProperties", false}});
    }
  } else if (const auto* internal = std::get_if<tag::Internal>(&e.tag)) {
    for (const auto& v : e.variants) {
      const TagPair pair{internal->tag, v.name};
      if (std::holds_alternative<shape::Unit>(v.shape)) {
        alternatives.push_back(VELMARIN_TRY(struct_schema({}, false, pair)));
      } else if (const auto* s = std::get_if<shape::Struct>(&v.shape)) {
        alternatives.push_back(VELMARIN_TRY(struct_schema(s->fields, e.closed, pair)));
      } else {
        return std::unexpected(IrError::malformed("internally tagged variant '" + v.name +
                                                  "' must be a unit or struct variant"));
      }
    }
  } else {
    const auto& adjacent = std::get<tag::Adjacent>(e.tag);
    for (const auto& v : e.variants) {
      Json alt = {{"type", "object"}, {"properties", {{adjacent.tag, {{"const", v.name}}}}}};
      if (std::holds_alternative<shape::Unit>(v.shape)) {
        alt["properties"][adjacent.content] = {{"type", "null"}};
        alt["required"] = {adjacent.tag};
      } else {
        alt["properties"][adjacent.content] = *VELMARIN_TRY(shape_schema(v.shape, e.closed));
        alt["required"] = {adjacent.tag, adjacent.content};
      }
      if (e.closed) alt["additionalProperties"] = false;
      alternatives.push_back(std::move(alt));
    }
  }
  if (alternatives.size() == 1) return std::move(alternatives[0]);
  return Json{{"oneOf", std::move(alternatives)}};
}

// The sub-schema walk of one schema: references resolved locally, refused keywords, and the
// keywords whose values are schemas themselves.
class SubschemaWalk {
 public:
  SubschemaWalk(std::string_view field, const Json& root) : field_(field), root_(root) {}

  std::expected<void, SchemaError> run() {
    VELMARIN_TRY(admit(root_));
    while (!work_.empty()) {
      const Json* node = work_.back();
      work_.pop_back();
      if (node->is_object()) VELMARIN_TRY(visit(*node));
    }
    return {};
  }

 private:
  std::expected<void, SchemaError> admit(const Json& node) {
    return admit_schema_node(field_, node, work_, visited_);
  }

  std::expected<void, SchemaError> visit(const Json& node) {
    if (auto it = node.find("$ref"); it != node.end()) VELMARIN_TRY(follow(*it));
    for (std::string_view refused :
         {"$id", "$dynamicRef", "$dynamicAnchor", "$recursiveRef", "$recursiveAnchor"}) {
      if (node.contains(refused)) {
        return std::unexpected(
            SchemaError::UnsupportedSchemaKeyword{std::string(field_), std::string(refused)});
      }
    }
    for (const auto& member : node.items())
      VELMARIN_TRY(admit_keyword(member.key(), member.value()));
    return {};
  }

  std::expected<void, SchemaError> admit_keyword(const std::string& key, const Json& value) {
    static constexpr std::array<std::string_view, 11> kWhole = {"if",
                                                                "then",
                                                                "else",
                                                                "not",
                                                                "contains",
                                                                "propertyNames",
                                                                "contentSchema",
                                                                "additionalItems",
                                                                "unevaluatedItems",
                                                                "additionalProperties",
                                                                "unevaluatedProperties"};
    static constexpr std::array<std::string_view, 4> kEachItem = {"allOf", "anyOf", "oneOf",
                                                                  "prefixItems"};
    static constexpr std::array<std::string_view, 5> kEachMember = {
        "$defs", "definitions", "properties", "patternProperties", "dependentSchemas"};
    auto in = [&](const auto& list) {
      return std::find(list.begin(), list.end(), key) != list.end();
    };
    if (in(kWhole)) return admit(value);
    if (key == "items") {
      if (!value.is_array()) return admit(value);
      for (const auto& item : value) VELMARIN_TRY(admit(item));
    } else if (in(kEachItem)) {
      if (value.is_array()) {
        for (const auto& item : value) VELMARIN_TRY(admit(item));
      }
    } else if (in(kEachMember) || key == "dependencies") {
      if (value.is_object()) {
        for (const auto& member : value) {
          if (key == "dependencies" && member.is_array()) continue;
          VELMARIN_TRY(admit(member));
        }
      }
    }
    return {};
  }

  std::expected<void, SchemaError> follow(const Json& ref) {
    if (!ref.is_string())
      return std::unexpected(SchemaError::invalid_reference(std::string(field_)));
    const auto& text = ref.get_ref<const std::string&>();
    if (text.size() > kCanonicalContractLimit) {
      return std::unexpected(
          SchemaError::CanonicalSizeLimit{std::string(field_), kCanonicalContractLimit});
    }
    if (text != "#" && !text.starts_with("#/")) {
      return std::unexpected(SchemaError::invalid_reference(std::string(field_)));
    }
    if (!resolved_.insert(text).second) return {};
    const Json* target = resolve(text);
    if (!target) return std::unexpected(SchemaError::missing_reference(std::string(field_), text));
    return admit(*target);
  }

  const Json* resolve(std::string_view text) const {
    const Json* at = &root_;
    if (text == "#") return at;
    std::string_view rest = text.substr(2);
    while (true) {
      const auto slash = rest.find('/');
      auto segment = unescape(rest.substr(0, slash));
      if (!segment) return nullptr;
      at = step(*at, *segment);
      if (!at) return nullptr;
      if (slash == std::string_view::npos) return at;
      rest.remove_prefix(slash + 1);
    }
  }

  static std::optional<std::string> unescape(std::string_view segment) {
    std::string out;
    for (std::size_t i = 0; i < segment.size(); ++i) {
      if (segment[i] != '~') {
        out.push_back(segment[i]);
        continue;
      }
      if (i + 1 >= segment.size()) return std::nullopt;
      const char next = segment[++i];
      if (next == '0') {
        out.push_back('~');
      } else if (next == '1') {
        out.push_back('/');
      } else {
        return std::nullopt;
      }
    }
    return out;
  }

  static const Json* step(const Json& at, const std::string& segment) {
    if (at.is_object()) {
      auto it = at.find(segment);
      return it == at.end() ? nullptr : &*it;
    }
    if (!at.is_array()) return nullptr;
    std::string_view digits = segment;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    if (digits.empty()) return nullptr;
    std::uint64_t index = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return nullptr;
      const auto d = static_cast<std::uint64_t>(c - '0');
      if (index > (UINT64_MAX - d) / 10) return nullptr;
      index = index * 10 + d;
    }
    return index < at.size() ? &at[index] : nullptr;
  }

  std::string_view field_;
  const Json& root_;
  std::vector<const Json*> work_;
  std::set<const Json*> visited_;
  std::set<std::string> resolved_;
};

// Every JSON value of the schema, at most 64 levels below its root; `visited` is shared by the
// schemas of one projection.
std::expected<void, SchemaError> size_walk(std::string_view field, const Json& root,
                                           std::uint64_t& visited) {
  std::vector<std::pair<const Json*, std::uint64_t>> stack{{&root, 0}};
  auto over = [&] { return SchemaError::SchemaNodeLimit{std::string(field), kSchemaMaxNodes}; };
  while (!stack.empty()) {
    auto [value, depth] = stack.back();
    stack.pop_back();
    if (depth > kSchemaMaxDepth) {
      return std::unexpected(SchemaError::SchemaDepthLimit{std::string(field), kSchemaMaxDepth});
    }
    if (++visited > kSchemaMaxNodes) return std::unexpected(over());
    const std::uint64_t room = kSchemaMaxNodes - visited;
    const std::uint64_t children = value->is_structured() ? value->size() : 0;
    if (stack.size() + children > room) return std::unexpected(over());
    if (value->is_structured()) {
      for (const auto& child : *value) stack.emplace_back(&child, depth + 1);
    }
  }
  return {};
}

std::expected<void, SchemaError> check_schema(std::string_view field, const Json& schema,
                                              std::uint64_t& visited) {
  if (!schema.is_object() && !schema.is_boolean()) {
    return std::unexpected(SchemaError::InvalidSchemaRoot{std::string(field)});
  }
  VELMARIN_TRY(size_walk(field, schema, visited));
  return SubschemaWalk(field, schema).run();
}

std::expected<void, WriteFailure> write_function_io(LimitedSink& sink, const FunctionIo& io) {
  auto put = [&](std::string_view s) -> std::expected<void, WriteFailure> {
    VELMARIN_TRY(sink.write(s));
    return {};
  };
  VELMARIN_TRY(put("{"));
  bool first = true;
  auto member = [&](std::string_view name) -> std::expected<void, WriteFailure> {
    if (!first) VELMARIN_TRY(put(","));
    first = false;
    VELMARIN_TRY(write_json_string(sink, name));
    return put(":");
  };
  if (io.input) {
    VELMARIN_TRY(member("input"));
    VELMARIN_TRY(write_port_projection(sink, *io.input));
  }
  if (io.options_schema) {
    VELMARIN_TRY(member("options_schema"));
    VELMARIN_TRY(write_canonical_json(sink, *io.options_schema));
  }
  if (io.output) {
    VELMARIN_TRY(member("output"));
    VELMARIN_TRY(write_port_projection(sink, *io.output));
  }
  return put("}");
}

}  // namespace

std::expected<Json, IrError> json_schema(const TypeNode& type) {
  return std::visit(
      Overloaded{
          [](const node::Unit&) -> std::expected<Json, IrError> {
            return Json{{"type", "null"}};
          },
          [](const node::Bool&) -> std::expected<Json, IrError> {
            return Json{{"type", "boolean"}};
          },
          [](const node::String&) -> std::expected<Json, IrError> {
            return Json{{"type", "string"}};
          },
          [](const node::Number& n) -> std::expected<Json, IrError> {
            return number_schema(n.width);
          },
          [](const node::Bytes&) -> std::expected<Json, IrError> {
            return Json{{"type", "array"},
                        {"items", {{"type", "integer"}, {"minimum", 0}, {"maximum", 255}}}};
          },
          [](const node::List& l) -> std::expected<Json, IrError> {
            return Json{{"type", "array"}, {"items", VELMARIN_TRY(json_schema(*l.item))}};
          },
          [](const node::Map& m) -> std::expected<Json, IrError> {
            return Json{{"type", "object"},
                        {"additionalProperties", VELMARIN_TRY(json_schema(*m.value))}};
          },
          [](const node::Option& o) -> std::expected<Json, IrError> {
            Json inner = VELMARIN_TRY(json_schema(*o.inner));
            return Json{{"anyOf", {std::move(inner), {{"type", "null"}}}}};
          },
          [](const node::Newtype& n) { return json_schema(*n.inner); },
          [](const node::Tuple& t) { return tuple_schema(t.items); },
          [](const node::Struct& s) { return struct_schema(s.fields, s.closed, std::nullopt); },
          [](const node::Enum& e) { return enum_schema(e); },
          [](const node::Resource& r) -> std::expected<Json, IrError> {
            if (r.resource_kind != kTypedDataKind) {
              return std::unexpected(IrError::UnknownResourceProtocol{r.resource_kind});
            }
            return Json{{"type", "object"}, {"x-plugin-resource", resource_marker()}};
          },
          [](const node::Dynamic&) -> std::expected<Json, IrError> { return Json::object(); },
      },
      type.value());
}

std::expected<Json, IrError> field_json_schema(const FieldNode& field) {
  Json schema = VELMARIN_TRY(json_schema(field.type));
  Json* target = &schema;
  if (field.type.without_newtypes().kind() == TypeKind::Option) {
    target = schema.contains("anyOf") && schema["anyOf"].is_array() && !schema["anyOf"].empty()
                 ? &schema["anyOf"][0]
                 : nullptr;
  }
  if (!target || !target->is_object()) return schema;
  for (const auto& rule : field.rules) apply_rule(*target, rule);
  return schema;
}

std::expected<void, SchemaError> check_port_uti(std::string_view port, const PortProjection& p) {
  const std::string field = std::string(port) + ".uti";
  if (p.uti.size() > kMaxUtiBytes) {
    return std::unexpected(SchemaError::CanonicalSizeLimit{field, kMaxUtiBytes});
  }
  if (!uti::lookup(p.uti)) return std::unexpected(SchemaError::InvalidUti{field, p.uti});
  return {};
}

std::expected<void, WriteFailure> write_port_projection(LimitedSink& sink,
                                                        const PortProjection& p) {
  std::string head = "{";
  if (p.access == Access::Ref) head += "\"access\":\"ref\",";
  if (p.presence == Presence::Optional) head += "\"presence\":\"optional\",";
  VELMARIN_TRY(sink.write(head));
  if (p.schema) {
    VELMARIN_TRY(sink.write("\"schema\":"));
    VELMARIN_TRY(write_canonical_json(sink, *p.schema));
    VELMARIN_TRY(sink.write(","));
  }
  VELMARIN_TRY(sink.write("\"uti\":"));
  VELMARIN_TRY(write_json_string(sink, p.uti));
  VELMARIN_TRY(sink.write("}"));
  return {};
}

std::expected<void, SchemaError> admit_schema_node(std::string_view field, const Json& node,
                                                   std::vector<const Json*>& work,
                                                   std::set<const Json*>& visited) {
  if (!node.is_object() && !node.is_boolean()) {
    return std::unexpected(SchemaError::InvalidSchemaRoot{std::string(field)});
  }
  if (visited.contains(&node)) return {};
  if (visited.size() >= kSchemaMaxNodes) {
    return std::unexpected(SchemaError::SchemaNodeLimit{std::string(field), kSchemaMaxNodes});
  }
  visited.insert(&node);
  work.push_back(&node);
  return {};
}

std::expected<FunctionIo, SchemaError> json_schema_projection(FunctionIo io) {
  if (io.input) VELMARIN_TRY(check_port_uti("input", *io.input));
  if (io.output) VELMARIN_TRY(check_port_uti("output", *io.output));
  std::uint64_t visited = 0;
  if (io.input && io.input->schema)
    VELMARIN_TRY(check_schema("input.schema", *io.input->schema, visited));
  if (io.output && io.output->schema) {
    VELMARIN_TRY(check_schema("output.schema", *io.output->schema, visited));
  }
  if (io.options_schema) VELMARIN_TRY(check_schema("options_schema", *io.options_schema, visited));
  LimitedSink sink(kCanonicalContractLimit);
  if (auto r = write_function_io(sink, io); !r)
    return std::unexpected(canonical_write_error(r.error()));
  return io;
}

}  // namespace velmarin::plugin
