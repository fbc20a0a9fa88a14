#include "plugin/core/typed.hpp"

#include <limits>

#include "base/expected.hpp"
#include "base/utf8.hpp"
#include "plugin/core/overloaded.hpp"
#include "plugin/core/typed_data_host.hpp"

namespace velmarin::plugin::typed {

using record::Content;
using record::Error;
using record::Found;
using record::Number;
using record::Result;
using record::Token;
using record::VariantHead;

// One input of the decoder, positioned where the reader will read next. Values are borrowed
// from the source's roots (or the resources' host forms), which outlive every node.
struct TypedSource::Node {
  enum class Kind : std::uint8_t {
    Bound,    // a contract value and its declared type
    Payload,  // a variant's payload and its declared shape
    Name,     // a variant's declared name, read as text
    Absent,   // the content of a variant named without one
    Dynamic,  // a dynamic value
    Host,     // a host value
    Byte,     // one byte of a byte string, read as a u8
  };

  Kind kind = Kind::Absent;
  bool resolved = false;
  bool nested = false;           // a dynamic value inside a dynamic value: enum readers take it
  bool variant_content = false;  // the content of a variant named by a dynamic or host value
  std::uint64_t depth = 0;
  std::uint64_t limit = 0;  // the depth limit of a host value
  ContractValue* value = nullptr;
  const TypeNode* type = nullptr;
  const VariantShape* shape = nullptr;
  DynamicValue* dynamic = nullptr;
  InputValue* host = nullptr;
  std::string_view name;
  std::uint8_t byte = 0;

  static Node bound(ContractValue* v, const TypeNode* t, std::uint64_t depth) {
    Node n;
    n.kind = Kind::Bound;
    n.value = v;
    n.type = t;
    n.depth = depth;
    return n;
  }
  static Node payload(ContractValue* v, const VariantShape* s, std::uint64_t depth) {
    Node n;
    n.kind = Kind::Payload;
    n.value = v;
    n.shape = s;
    n.depth = depth;
    return n;
  }
  static Node text(std::string_view name, std::uint64_t depth) {
    Node n;
    n.kind = Kind::Name;
    n.name = name;
    n.depth = depth;
    return n;
  }
  static Node absent(std::uint64_t depth) {
    Node n;
    n.depth = depth;
    return n;
  }
  static Node dyn(DynamicValue* v, std::uint64_t depth, bool nested) {
    Node n;
    n.kind = Kind::Dynamic;
    n.dynamic = v;
    n.depth = depth;
    n.nested = nested;
    return n;
  }
  static Node in_host(InputValue* v, std::uint64_t depth, std::uint64_t limit) {
    Node n;
    n.kind = Kind::Host;
    n.host = v;
    n.depth = depth;
    n.limit = limit;
    return n;
  }
  static Node of_byte(std::uint8_t b, std::uint64_t depth) {
    Node n;
    n.kind = Kind::Byte;
    n.byte = b;
    n.depth = depth;
    return n;
  }
};

// The items of a sequence or the entries of a map being read.
struct TypedSource::Frame {
  bool object = false;
  std::vector<std::string_view> keys;
  std::vector<Node> nodes;
  std::size_t index = 0;
};

namespace {

Error shape_error() { return Error::custom(std::string(kShapeError)); }

// The fields of a struct value that hold something, keyed by their declared names.
template <class Push>
void struct_entries(const std::vector<FieldNode>& fields, cv::Struct& slots, Push&& push) {
  const std::size_t n = std::min(fields.size(), slots.fields.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (slots.fields[i])
      push(std::string_view(fields[i].name), &**slots.fields[i], &fields[i].type);
  }
}

// Readers of unsigned numbers take a signed one that is not negative: the width a value was
// held at is not the reader's business.
Number normalized(Number n) {
  if (n.kind == Number::Kind::i64 && n.i >= 0)
    return Number::of_u64(static_cast<std::uint64_t>(n.i));
  return n;
}

const VariantNode* variant_of(const node::Enum& e, const cv::Enum& v) {
  return v.variant_idx < e.variants.size() ? &e.variants[v.variant_idx] : nullptr;
}

bool is_unit(const VariantShape& s) { return std::holds_alternative<shape::Unit>(s); }

std::uint64_t declared_len(const InputValue& v) {
  return std::visit(Overloaded{
                        [](const InString& s) { return s.declared_len; },
                        [](const InBytes& b) { return b.declared_len; },
                        [](const InList& l) { return l.declared_len; },
                        [](const InMap& m) { return m.declared_len; },
                        [](const auto&) { return std::uint64_t{0}; },
                    },
                    v.value());
}

std::uint64_t actual_len(const InputValue& v) {
  return std::visit(Overloaded{
                        [](const InString& s) -> std::uint64_t { return s.bytes.size(); },
                        [](const InBytes& b) -> std::uint64_t { return b.bytes.size(); },
                        [](const InList& l) -> std::uint64_t { return l.items.size(); },
                        [](const InMap& m) -> std::uint64_t { return m.entries.size(); },
                        [](const auto&) { return std::uint64_t{0}; },
                    },
                    v.value());
}

}  // namespace

std::string TypedError::to_string() const {
  if (const auto* e = port_error()) return e->to_string();
  return *message_text();
}

PortValueError TypedError::into_port_value_error() && {
  if (auto* text = std::get_if<1>(&value_)) return PortValueError::HostType{std::move(*text)};
  return std::move(std::get<0>(value_));
}

TypedSource::TypedSource(ContractValue value, const TypeNode& type, std::uint64_t depth)
    : Source(record::InputPath::buffered),
      root_value_(std::make_unique<ContractValue>(std::move(value))),
      current_(std::make_unique<Node>(Node::bound(root_value_.get(), &type, depth))) {}

TypedSource::TypedSource(DynamicValue value, std::uint64_t depth)
    : Source(record::InputPath::buffered),
      root_dynamic_(std::make_unique<DynamicValue>(std::move(value))),
      current_(std::make_unique<Node>(Node::dyn(root_dynamic_.get(), depth, true))) {}

TypedSource::TypedSource(InputValue value, HostDepth at) : Source(record::InputPath::buffered) {
  hosts_.push_back(std::make_unique<InputValue>(std::move(value)));
  current_ = std::make_unique<Node>(Node::in_host(hosts_.back().get(), at.depth, at.limit));
}

TypedSource::~TypedSource() = default;

Error TypedSource::fault(PortValueError error) {
  fault_text_ = error.to_string();
  fault_ = std::move(error);
  return Error::custom(fault_text_);
}

Error TypedSource::misuse() const { return Error::custom("record reader used out of order"); }

TypedError TypedSource::error_of(Error error) const {
  if (fault_ && error.message() == fault_text_) return *fault_;
  return TypedError::message(error.message());
}

Result<TypedSource::Node*> TypedSource::current() {
  if (!current_) return std::unexpected(misuse());
  VELMARIN_TRY(resolve(*current_));
  return current_.get();
}

// Looks through newtypes, present options, resources and dynamic values to what the reader
// is given, checking the limits at every level entered and the value against its type.
Result<void> TypedSource::resolve(Node& n) {
  while (!n.resolved) {
    switch (n.kind) {
      case Node::Kind::Host:
        return check_host(n);
      case Node::Kind::Byte:
        n.resolved = true;
        return {};
      default:
        if (n.depth > kTraversalLimit) {
          return std::unexpected(fault(PortValueError::TraversalLimit{kTraversalLimit}));
        }
        break;
    }
    switch (n.kind) {
      case Node::Kind::Name:
      case Node::Kind::Dynamic:
        n.resolved = true;
        return {};
      case Node::Kind::Absent:
        return std::unexpected(shape_error());
      case Node::Kind::Payload:
        if (const auto* s = std::get_if<shape::Newtype>(n.shape)) {
          n = Node::bound(n.value, &s->inner, n.depth);
          continue;
        }
        if (const auto* s = std::get_if<shape::Tuple>(n.shape)) {
          const auto* t = n.value->get_if<cv::Tuple>();
          if (!t || t->items.size() != s->items.size()) return std::unexpected(shape_error());
        } else if (!std::holds_alternative<shape::Struct>(*n.shape) ||
                   !n.value->get_if<cv::Struct>()) {
          return std::unexpected(shape_error());
        }
        n.resolved = true;
        return {};
      case Node::Kind::Bound:
        break;
      default:
        return {};
    }
    auto& v = n.value->value();
    if (const auto* t = n.type->get_if<node::Newtype>()) {
      auto* inner = std::get_if<cv::Newtype>(&v);
      if (!inner) return std::unexpected(shape_error());
      n = Node::bound(&*inner->inner, &*t->inner, n.depth + 1);
      continue;
    }
    if (const auto* t = n.type->get_if<node::Option>()) {
      auto* option = std::get_if<cv::Option>(&v);
      if (!option) return std::unexpected(shape_error());
      if (!option->inner) {
        n.resolved = true;
        return {};
      }
      n = Node::bound(&**option->inner, &*t->inner, n.depth + 1);
      continue;
    }
    if (n.type->get_if<node::Resource>()) {
      const auto* r = std::get_if<cv::Resource>(&v);
      if (!r || !r->handle) return std::unexpected(shape_error());
      HostBudget budget = presentation_budget();
      auto host = typed_data_to_host(r->handle->data, BudgetSerializer{&budget});
      if (!host) return std::unexpected(fault(std::move(host.error())));
      hosts_.push_back(std::make_unique<InputValue>(std::move(*host)));
      n = Node::in_host(hosts_.back().get(), 0, budget.max_depth);
      continue;
    }
    if (n.type->get_if<node::Dynamic>()) {
      auto* d = std::get_if<cv::Dynamic>(&v);
      if (!d) return std::unexpected(shape_error());
      n = Node::dyn(&d->value, n.depth, false);
      continue;
    }
    return check_bound(n);
  }
  return {};
}

Result<void> TypedSource::check_bound(Node& n) {
  const ContractValue& v = *n.value;
  const bool fits = std::visit(
      Overloaded{
          [&](const node::Struct&) { return v.get_if<cv::Struct>() != nullptr; },
          [&](const node::Enum& e) {
            const auto* value = v.get_if<cv::Enum>();
            const VariantNode* variant = value ? variant_of(e, *value) : nullptr;
            if (!variant) return false;
            if (std::holds_alternative<tag::Internal>(e.tag) && !is_unit(variant->shape)) {
              return std::holds_alternative<shape::Struct>(variant->shape) &&
                     value->payload->get_if<cv::Struct>() != nullptr;
            }
            return true;
          },
          [&](const node::Unit&) { return v.get_if<cv::Unit>() != nullptr; },
          [&](const node::Tuple& t) {
            const auto* items = v.get_if<cv::Tuple>();
            return items && items->items.size() == t.items.size();
          },
          [&](const node::Number&) { return contract_value::number_value(v).has_value(); },
          [&](const node::Bool&) { return v.get_if<bool>() != nullptr; },
          [&](const node::String&) { return v.get_if<std::string>() != nullptr; },
          [&](const node::Bytes&) { return v.get_if<std::vector<std::uint8_t>>() != nullptr; },
          [&](const node::List&) { return v.get_if<cv::List>() != nullptr; },
          [&](const node::Map&) { return v.get_if<cv::Map>() != nullptr; },
          [](const auto&) { return false; },
      },
      n.type->value());
  if (!fits) return std::unexpected(shape_error());
  n.resolved = true;
  return {};
}

// Depth first, then what the value declared against what it holds, then UTF-8 (texts and, for
// a map, every key before any value is read).
Result<void> TypedSource::check_host(Node& n) {
  if (n.depth > n.limit) return std::unexpected(fault(PortValueError::DepthLimit{n.limit}));
  const InputValue& v = *n.host;
  if (v.kind() == InputValue::Kind::Handle) return std::unexpected(shape_error());
  if (declared_len(v) != actual_len(v)) {
    return std::unexpected(fault(PortValueError::DeclaredLengthMismatch{}));
  }
  if (const auto* s = std::get_if<InString>(&v.value()); s && !base::is_valid_utf8(s->bytes)) {
    return std::unexpected(fault(PortValueError::InvalidUtf8{}));
  }
  if (const auto* m = std::get_if<InMap>(&v.value())) {
    for (const auto& e : m->entries) {
      if (e.key_declared_len != e.key.size()) {
        return std::unexpected(fault(PortValueError::DeclaredLengthMismatch{}));
      }
      if (!base::is_valid_utf8(e.key)) return std::unexpected(fault(PortValueError::InvalidUtf8{}));
    }
  }
  n.resolved = true;
  return {};
}

Token TypedSource::token_of(const Node& n) const {
  switch (n.kind) {
    case Node::Kind::Bound: {
      const auto& v = n.value->value();
      if (std::holds_alternative<cv::Struct>(v) || std::holds_alternative<cv::Map>(v)) {
        return Token::object;
      }
      if (const auto* e = std::get_if<cv::Enum>(&v)) {
        const auto& decl = *n.type->get_if<node::Enum>();
        const bool bare =
            std::holds_alternative<tag::External>(decl.tag) && is_unit(variant_of(decl, *e)->shape);
        return bare ? Token::string : Token::object;
      }
      if (std::holds_alternative<cv::Tuple>(v) || std::holds_alternative<cv::List>(v) ||
          std::holds_alternative<std::vector<std::uint8_t>>(v)) {
        return Token::array;
      }
      if (std::holds_alternative<bool>(v)) return Token::boolean;
      if (std::holds_alternative<std::string>(v)) return Token::string;
      if (contract_value::number_value(*n.value).has_value()) return Token::number;
      return Token::null;  // a unit or an absent option
    }
    case Node::Kind::Payload:
      return std::holds_alternative<shape::Tuple>(*n.shape) ? Token::array : Token::object;
    case Node::Kind::Name:
      return Token::string;
    case Node::Kind::Byte:
      return Token::number;
    case Node::Kind::Dynamic:
      switch (n.dynamic->kind()) {
        case Content::Kind::null:
          return Token::null;
        case Content::Kind::boolean:
          return Token::boolean;
        case Content::Kind::string:
          return Token::string;
        case Content::Kind::seq:
          return Token::array;
        case Content::Kind::map:
          return Token::object;
        default:
          return Token::number;
      }
    case Node::Kind::Host:
      switch (n.host->kind()) {
        case InputValue::Kind::Null:
          return Token::null;
        case InputValue::Kind::Bool:
          return Token::boolean;
        case InputValue::Kind::String:
          return Token::string;
        case InputValue::Kind::Bytes:
        case InputValue::Kind::List:
          return Token::array;
        case InputValue::Kind::Map:
          return Token::object;
        default:
          return Token::number;
      }
    case Node::Kind::Absent:
      break;
  }
  return Token::null;
}

std::string_view TypedSource::text_of(const Node& n) const {
  switch (n.kind) {
    case Node::Kind::Name:
      return n.name;
    case Node::Kind::Dynamic:
      return n.dynamic->as_string();
    case Node::Kind::Host:
      return std::get<InString>(n.host->value()).bytes;
    case Node::Kind::Bound:
      if (const auto* e = n.value->get_if<cv::Enum>()) {
        return variant_of(*n.type->get_if<node::Enum>(), *e)->name;
      }
      return *n.value->get_if<std::string>();
    default:
      return {};
  }
}

Number TypedSource::number_at(const Node& n) const {
  switch (n.kind) {
    case Node::Kind::Byte:
      return Number::of_u64(n.byte);
    case Node::Kind::Dynamic: {
      const auto& d = *n.dynamic;
      if (d.kind() == Content::Kind::u64) return Number::of_u64(d.as_u64());
      if (d.kind() == Content::Kind::i64) return Number::of_i64(d.as_i64());
      return Number::of_f64(d.as_f64());
    }
    case Node::Kind::Host: {
      const auto& h = n.host->value();
      if (const auto* u = std::get_if<std::uint64_t>(&h)) return Number::of_u64(*u);
      if (const auto* i = std::get_if<std::int64_t>(&h)) return Number::of_i64(*i);
      return Number::of_f64(std::get<double>(h));
    }
    default:
      return *contract_value::number_value(*n.value);
  }
}

Found TypedSource::found_of(const Node& n) const {
  switch (token_of(n)) {
    case Token::boolean:
      if (n.kind == Node::Kind::Dynamic) return Found::boolean(n.dynamic->as_bool());
      if (n.kind == Node::Kind::Host) return Found::boolean(std::get<bool>(n.host->value()));
      return Found::boolean(*n.value->get_if<bool>());
    case Token::number:
      return number_at(n).found();
    case Token::string:
      return Found::string(text_of(n));
    case Token::array:
      return Found::sequence();
    case Token::object:
      return Found::map();
    case Token::null:
      break;
  }
  if (n.kind == Node::Kind::Bound && n.value->get_if<cv::Option>()) {
    return Found::of(Found::Kind::option_value);
  }
  return Found::of(Found::Kind::unit_value);
}

Result<record::Token> TypedSource::peek() {
  Node* n = VELMARIN_TRY(current());
  return token_of(*n);
}

Result<void> TypedSource::take_null() {
  current_.reset();
  return {};
}

Result<bool> TypedSource::take_bool() {
  Node* n = VELMARIN_TRY(current());
  bool b = false;
  if (n->kind == Node::Kind::Dynamic) {
    b = n->dynamic->as_bool();
  } else if (n->kind == Node::Kind::Host) {
    b = std::get<bool>(n->host->value());
  } else {
    b = *n->value->get_if<bool>();
  }
  current_.reset();
  return b;
}

Result<Number> TypedSource::take_number() {
  Node* n = VELMARIN_TRY(current());
  const Number num = number_at(*n);
  current_.reset();
  return normalized(num);
}

Result<std::string_view> TypedSource::take_str() {
  Node* n = VELMARIN_TRY(current());
  const auto text = text_of(*n);
  current_.reset();
  return text;
}

// Texts are moved to the reader: the source owns every value it presents.
Result<void> TypedSource::take_string(std::string& out) {
  Node* n = VELMARIN_TRY(current());
  if (n->kind == Node::Kind::Dynamic) {
    out = std::move(n->dynamic->as_string());
  } else if (n->kind == Node::Kind::Host) {
    out = std::move(std::get<InString>(n->host->value()).bytes);
  } else if (auto* s = n->kind == Node::Kind::Bound ? std::get_if<std::string>(&n->value->value())
                                                    : nullptr) {
    out = std::move(*s);
  } else {
    out = std::string(text_of(*n));
  }
  current_.reset();
  return {};
}

Result<TypedSource::Frame> TypedSource::children(Node& n) {
  VELMARIN_TRY(resolve(n));
  Frame f;
  const std::uint64_t d = n.depth + 1;
  auto item = [&](Node child) { f.nodes.push_back(child); };
  auto entry = [&](std::string_view key, Node child) {
    f.keys.push_back(key);
    f.nodes.push_back(child);
  };
  auto fields = [&](std::string_view key, ContractValue* v, const TypeNode* t) {
    entry(key, Node::bound(v, t, d));
  };
  f.object = token_of(n) == Token::object;
  switch (n.kind) {
    case Node::Kind::Bound: {
      auto& v = n.value->value();
      if (auto* s = std::get_if<cv::Struct>(&v)) {
        struct_entries(n.type->get_if<node::Struct>()->fields, *s, fields);
      } else if (auto* m = std::get_if<cv::Map>(&v)) {
        const TypeNode* value_type = &*n.type->get_if<node::Map>()->value;
        for (auto& e : m->entries) entry(e.key, Node::bound(&e.value, value_type, d));
      } else if (auto* t = std::get_if<cv::Tuple>(&v)) {
        const auto& items = n.type->get_if<node::Tuple>()->items;
        for (std::size_t i = 0; i < t->items.size(); ++i) {
          item(Node::bound(&t->items[i], &items[i], d));
        }
      } else if (auto* l = std::get_if<cv::List>(&v)) {
        const TypeNode* item_type = &*n.type->get_if<node::List>()->item;
        for (auto& i : l->items) item(Node::bound(&i, item_type, d));
      } else if (auto* b = std::get_if<std::vector<std::uint8_t>>(&v)) {
        for (auto byte : *b) item(Node::of_byte(byte, d));
      } else if (auto* e = std::get_if<cv::Enum>(&v)) {
        const auto& decl = *n.type->get_if<node::Enum>();
        const VariantNode& variant = *variant_of(decl, *e);
        ContractValue* payload = &*e->payload;
        if (std::holds_alternative<tag::External>(decl.tag)) {
          entry(variant.name, Node::payload(payload, &variant.shape, d));
        } else if (const auto* internal = std::get_if<tag::Internal>(&decl.tag)) {
          entry(internal->tag, Node::text(variant.name, d));
          if (const auto* s = std::get_if<shape::Struct>(&variant.shape)) {
            struct_entries(s->fields, std::get<cv::Struct>(payload->value()), fields);
          }
        } else {
          const auto& adjacent = std::get<tag::Adjacent>(decl.tag);
          entry(adjacent.tag, Node::text(variant.name, d));
          if (!is_unit(variant.shape)) {
            entry(adjacent.content, Node::payload(payload, &variant.shape, d));
          }
        }
      }
      break;
    }
    case Node::Kind::Payload:
      if (const auto* s = std::get_if<shape::Tuple>(n.shape)) {
        auto& items = std::get<cv::Tuple>(n.value->value()).items;
        for (std::size_t i = 0; i < items.size(); ++i)
          item(Node::bound(&items[i], &s->items[i], d));
      } else {
        const auto& decl = std::get<shape::Struct>(*n.shape);
        struct_entries(decl.fields, std::get<cv::Struct>(n.value->value()), fields);
      }
      break;
    case Node::Kind::Dynamic:
      if (n.dynamic->kind() == Content::Kind::seq) {
        for (auto& i : n.dynamic->as_seq()) item(Node::dyn(&i, d, true));
      } else if (n.dynamic->kind() == Content::Kind::map) {
        for (auto& e : n.dynamic->as_map()) entry(e.key, Node::dyn(&e.value, d, true));
      }
      break;
    case Node::Kind::Host: {
      auto& h = n.host->value();
      if (auto* b = std::get_if<InBytes>(&h)) {
        for (auto byte : b->bytes) item(Node::of_byte(byte, d));
      } else if (auto* l = std::get_if<InList>(&h)) {
        for (auto& i : l->items) item(Node::in_host(&i, d, n.limit));
      } else if (auto* m = std::get_if<InMap>(&h)) {
        for (auto& e : m->entries) entry(e.key, Node::in_host(&e.value, d, n.limit));
      }
      break;
    }
    default:
      break;
  }
  return f;
}

Result<void> TypedSource::begin_array() {
  Node* n = VELMARIN_TRY(current());
  frames_.push_back(VELMARIN_TRY(children(*n)));
  current_.reset();
  return {};
}

Result<bool> TypedSource::next_element() {
  if (frames_.empty()) return std::unexpected(misuse());
  Frame& f = frames_.back();
  if (f.index >= f.nodes.size()) return false;
  current_ = std::make_unique<Node>(f.nodes[f.index++]);
  return true;
}

// Items a reader left unread are counted: "invalid length 3, expected 2 elements in sequence".
Result<void> TypedSource::end_array() {
  if (frames_.empty()) return std::unexpected(misuse());
  const Frame f = std::move(frames_.back());
  frames_.pop_back();
  current_.reset();
  if (f.index < f.nodes.size()) {
    return std::unexpected(Error::invalid_length(
        f.nodes.size(), f.index == 1 ? std::string("1 element in sequence")
                                     : std::to_string(f.index) + " elements in sequence"));
  }
  return {};
}

Result<void> TypedSource::begin_object() { return begin_array(); }

Result<std::optional<std::string_view>> TypedSource::next_key() {
  if (frames_.empty()) return std::unexpected(misuse());
  Frame& f = frames_.back();
  if (f.index >= f.nodes.size()) return std::nullopt;
  current_ = std::make_unique<Node>(f.nodes[f.index]);
  return f.keys[f.index++];
}

Result<void> TypedSource::end_object() {
  if (frames_.empty()) return std::unexpected(misuse());
  const Frame f = std::move(frames_.back());
  frames_.pop_back();
  current_.reset();
  if (f.index < f.nodes.size()) {
    return std::unexpected(Error::invalid_length(
        f.nodes.size(), f.index == 1 ? std::string("1 element in map")
                                     : std::to_string(f.index) + " elements in map"));
  }
  return {};
}

Result<void> TypedSource::skip_node(Node n) {
  VELMARIN_TRY(resolve(n));
  const Token t = token_of(n);
  if (t != Token::array && t != Token::object) return {};
  Frame f = VELMARIN_TRY(children(n));
  for (auto& child : f.nodes) VELMARIN_TRY(skip_node(child));
  return {};
}

Result<void> TypedSource::skip() {
  if (!current_) return std::unexpected(misuse());
  Node n = *current_;
  current_.reset();
  return skip_node(n);
}

Result<Content> TypedSource::buffer_node(Node n) {
  VELMARIN_TRY(resolve(n));
  switch (token_of(n)) {
    case Token::null:
      return Content();
    case Token::boolean: {
      current_ = std::make_unique<Node>(n);
      return Content::boolean(VELMARIN_TRY(take_bool()));
    }
    case Token::number: {
      current_ = std::make_unique<Node>(n);
      const Number num = VELMARIN_TRY(take_number());
      if (num.kind == Number::Kind::u64) return Content::u64(num.u);
      if (num.kind == Number::Kind::i64) return Content::i64(num.i);
      return Content::f64(num.f);
    }
    case Token::string: {
      current_ = std::make_unique<Node>(n);
      std::string text;
      VELMARIN_TRY(take_string(text));
      return Content::string(std::move(text));
    }
    case Token::array: {
      Frame f = VELMARIN_TRY(children(n));
      Content::Seq items;
      items.reserve(std::min<std::size_t>(f.nodes.size(), 32768));
      for (auto& child : f.nodes) items.push_back(VELMARIN_TRY(buffer_node(child)));
      return Content::seq(std::move(items));
    }
    case Token::object: {
      Frame f = VELMARIN_TRY(children(n));
      Content::Map entries;
      entries.reserve(std::min<std::size_t>(f.nodes.size(), 16384));
      for (std::size_t i = 0; i < f.nodes.size(); ++i) {
        std::string key(f.keys[i]);
        entries.push_back({std::move(key), VELMARIN_TRY(buffer_node(f.nodes[i]))});
      }
      return Content::map(std::move(entries));
    }
  }
  return Content();
}

Result<Content> TypedSource::capture() {
  if (!current_) return std::unexpected(misuse());
  Node n = *current_;
  current_.reset();
  return buffer_node(n);
}

Error TypedSource::invalid_type(std::string_view expected) {
  if (!current_) return misuse();
  return Error::invalid_type(found_of(*current_), expected);
}

Result<VariantHead> TypedSource::enter_variant(std::string_view name, Node content) {
  current_ = std::make_unique<Node>(content);
  return VariantHead{name, true};
}

Result<VariantHead> TypedSource::begin_enum() { return begin_enum_as("an enum"); }

// The name of a variant and its content, from the forms that can name one: an externally tagged
// variant value, a variant name, and inside dynamic and host values a text (no content) or a
// one-entry map {name: content}.
Result<VariantHead> TypedSource::begin_enum_as(std::string_view description) {
  if (!current_) return std::unexpected(misuse());
  Node& n = *current_;
  // A newtype payload is a value of its declared type; a present option (its reader has taken
  // the "some") is its inner value.
  for (;;) {
    if (n.kind == Node::Kind::Payload) {
      if (const auto* s = std::get_if<shape::Newtype>(n.shape)) {
        n = Node::bound(n.value, &s->inner, n.depth);
        continue;
      }
    } else if (n.kind == Node::Kind::Bound && n.depth <= kTraversalLimit) {
      const auto* decl = n.type->get_if<node::Option>();
      auto* option = std::get_if<cv::Option>(&n.value->value());
      if (decl && option && option->inner) {
        n = Node::bound(&**option->inner, &*decl->inner, n.depth + 1);
        continue;
      }
    }
    break;
  }
  switch (n.kind) {
    case Node::Kind::Bound: {
      if (n.depth > kTraversalLimit) {
        return std::unexpected(fault(PortValueError::TraversalLimit{kTraversalLimit}));
      }
      const auto* decl = n.type->get_if<node::Enum>();
      auto* value = n.value->get_if<cv::Enum>();
      if (decl && value && std::holds_alternative<tag::External>(decl->tag)) {
        const VariantNode* variant = variant_of(*decl, *value);
        if (!variant) return std::unexpected(shape_error());
        ContractValue* payload = &*std::get<cv::Enum>(n.value->value()).payload;
        return enter_variant(variant->name, Node::payload(payload, &variant->shape, n.depth + 1));
      }
      break;
    }
    case Node::Kind::Name: {
      if (n.depth > kTraversalLimit) {
        return std::unexpected(fault(PortValueError::TraversalLimit{kTraversalLimit}));
      }
      return enter_variant(n.name, Node::absent(n.depth + 1));
    }
    case Node::Kind::Dynamic: {
      if (!n.nested) break;
      VELMARIN_TRY(resolve(n));
      auto& d = *n.dynamic;
      if (d.kind() == Content::Kind::string) {
        return enter_variant(d.as_string(), Node::absent(n.depth + 1));
      }
      if (d.kind() == Content::Kind::map && d.as_map().size() == 1) {
        auto& e = d.as_map().front();
        Node content = Node::dyn(&e.value, n.depth + 1, true);
        content.variant_content = true;
        return enter_variant(e.key, content);
      }
      return std::unexpected(shape_error());
    }
    case Node::Kind::Host: {
      VELMARIN_TRY(resolve(n));
      auto& h = n.host->value();
      if (auto* s = std::get_if<InString>(&h)) {
        return enter_variant(s->bytes, Node::absent(n.depth + 1));
      }
      if (auto* m = std::get_if<InMap>(&h); m && m->entries.size() == 1) {
        Node content = Node::in_host(&m->entries.front().value, n.depth + 1, n.limit);
        content.variant_content = true;
        return enter_variant(m->entries.front().key, content);
      }
      return std::unexpected(shape_error());
    }
    default:
      break;
  }
  VELMARIN_TRY(resolve(n));
  return std::unexpected(invalid_type(description));
}

Result<void> TypedSource::end_enum(bool) {
  current_.reset();
  return {};
}

// The content of a unit: a unit-shaped payload, no content at all, a dynamic null; a host
// variant takes no content, not even null.
Result<void> TypedSource::read_unit() {
  if (!current_) return std::unexpected(misuse());
  Node& n = *current_;
  if (n.kind == Node::Kind::Absent) {
    current_.reset();
    return {};
  }
  if (n.kind == Node::Kind::Payload) {
    if (!is_unit(*n.shape)) return std::unexpected(shape_error());
    current_.reset();
    return {};
  }
  if (n.variant_content) {
    if (n.kind == Node::Kind::Dynamic && n.dynamic->is_null()) {
      current_.reset();
      return {};
    }
    return std::unexpected(shape_error());
  }
  VELMARIN_TRY(resolve(n));
  if (token_of(n) != Token::null) return std::unexpected(invalid_type("unit"));
  current_.reset();
  return {};
}

Result<record::VariantId> TypedSource::take_variant_identifier() {
  Node* n = VELMARIN_TRY(current());
  const Token t = token_of(*n);
  if (t == Token::string) {
    const auto name = text_of(*n);
    current_.reset();
    return record::VariantId{name, {}};
  }
  if (t == Token::number) {
    const Number num = normalized(VELMARIN_TRY(take_number()));
    if (num.kind == Number::Kind::u64) return record::VariantId{{}, num.u};
    return std::unexpected(Error::invalid_type(num.found(), "variant identifier"));
  }
  return std::unexpected(invalid_type("variant identifier"));
}

// Byte strings are handed over whole; a text gives its bytes; a sequence is read item by item.
Result<void> TypedSource::read_bytes(std::vector<std::uint8_t>& out) {
  Node* n = VELMARIN_TRY(current());
  if (n->kind == Node::Kind::Bound) {
    if (auto* b = std::get_if<std::vector<std::uint8_t>>(&n->value->value())) {
      out = std::move(*b);
      current_.reset();
      return {};
    }
  } else if (n->kind == Node::Kind::Host) {
    if (auto* b = std::get_if<InBytes>(&n->host->value())) {
      out = std::move(b->bytes);
      current_.reset();
      return {};
    }
  }
  const Token t = token_of(*n);
  if (t == Token::string) {
    const auto text = text_of(*n);
    out.assign(text.begin(), text.end());
    current_.reset();
    return {};
  }
  if (t != Token::array) return std::unexpected(invalid_type("byte array"));
  VELMARIN_TRY(begin_array());
  out.clear();
  while (VELMARIN_TRY(next_element())) {
    auto v = record::read_unsigned(*this, std::numeric_limits<std::uint8_t>::max(), "u8");
    if (!v) return std::unexpected(std::move(v.error()));
    out.push_back(static_cast<std::uint8_t>(*v));
  }
  return end_array();
}

std::expected<std::string, PortValueError> string_from_bytes(std::vector<std::uint8_t> bytes,
                                                             std::uint64_t declared_len) {
  if (declared_len != bytes.size())
    return std::unexpected(PortValueError::DeclaredLengthMismatch{});
  std::string text(bytes.begin(), bytes.end());
  if (!base::is_valid_utf8(text)) return std::unexpected(PortValueError::InvalidUtf8{});
  return text;
}

}  // namespace velmarin::plugin::typed
