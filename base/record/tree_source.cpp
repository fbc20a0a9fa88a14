#include "base/record/tree_source.hpp"

#include "base/expected.hpp"

namespace velmarin::record {

using nlohmann::json;

Found found_in(const json& value) {
  switch (value.type()) {
    case json::value_t::boolean:
      return Found::boolean(value.get<bool>());
    case json::value_t::number_unsigned:
      return Found::unsigned_integer(value.get<std::uint64_t>());
    case json::value_t::number_integer: {
      const auto i = value.get<std::int64_t>();
      return i >= 0 ? Found::unsigned_integer(static_cast<std::uint64_t>(i))
                    : Found::signed_integer(i);
    }
    case json::value_t::number_float:
      return Found::floating(value.get<double>());
    case json::value_t::string:
      return Found::string(value.get_ref<const std::string&>());
    case json::value_t::array:
      return Found::sequence();
    case json::value_t::object:
      return Found::map();
    case json::value_t::binary:
      return Found::of(Found::Kind::byte_array);
    case json::value_t::null:
    case json::value_t::discarded:
      break;
  }
  return Found::null();
}

// The source never writes to a tree it only borrowed: every move is guarded by movable_.
TreeSource::TreeSource(const json& value) noexcept
    : Source(InputPath::tree), current_(const_cast<json*>(&value)), movable_(false) {}

TreeSource::TreeSource(json&& value) noexcept
    : Source(InputPath::tree), current_(&value), movable_(true) {}

Result<void> TreeSource::consumed() {
  current_ = nullptr;
  return {};
}

Result<Token> TreeSource::peek() {
  if (current_ == nullptr) return std::unexpected(Error::custom("record reader used out of order"));
  switch (current_->type()) {
    case json::value_t::boolean:
      return Token::boolean;
    case json::value_t::number_unsigned:
    case json::value_t::number_integer:
    case json::value_t::number_float:
      return Token::number;
    case json::value_t::string:
      return Token::string;
    case json::value_t::array:
      return Token::array;
    case json::value_t::object:
      return Token::object;
    case json::value_t::binary:
      // Byte strings come only from binary formats, never from a JSON argument.
      return std::unexpected(Error::invalid_type(found_in(*current_), "any valid JSON value"));
    case json::value_t::null:
    case json::value_t::discarded:
      break;
  }
  return Token::null;
}

Result<void> TreeSource::take_null() { return consumed(); }

Result<bool> TreeSource::take_bool() {
  const bool v = current().get<bool>();
  consumed();
  return v;
}

Result<Number> TreeSource::take_number() {
  const json& c = current();
  Number n;
  switch (c.type()) {
    case json::value_t::number_unsigned:
      n = Number::of_u64(c.get<std::uint64_t>());
      break;
    case json::value_t::number_integer: {
      const auto i = c.get<std::int64_t>();
      n = i >= 0 ? Number::of_u64(static_cast<std::uint64_t>(i)) : Number::of_i64(i);
      break;
    }
    default:
      n = Number::of_f64(c.get<double>());
      break;
  }
  consumed();
  return n;
}

Result<std::string_view> TreeSource::take_str() {
  const std::string& s = current().get_ref<const std::string&>();
  consumed();
  return std::string_view(s);
}

Result<void> TreeSource::take_string(std::string& out) {
  if (movable_) {
    out = std::move(current().get_ref<std::string&>());
  } else {
    out = current().get_ref<const std::string&>();
  }
  return consumed();
}

Result<void> TreeSource::begin_array() {
  frames_.push_back({current_, 0, {}});
  return consumed();
}

Result<bool> TreeSource::next_element() {
  Frame& f = frames_.back();
  if (f.index >= f.container->size()) return false;
  current_ = &(*f.container)[f.index++];
  return true;
}

Result<void> TreeSource::end_array() {
  const Frame f = frames_.back();
  frames_.pop_back();
  const auto size = f.container->size();
  if (f.index < size)
    return std::unexpected(Error::invalid_length(size, "fewer elements in array"));
  return consumed();
}

Result<void> TreeSource::begin_object() {
  auto& object = current_->get_ref<json::object_t&>();
  frames_.push_back({current_, 0, object.begin()});
  return consumed();
}

Result<std::optional<std::string_view>> TreeSource::next_key() {
  Frame& f = frames_.back();
  auto& object = f.container->get_ref<json::object_t&>();
  if (f.it == object.end()) return std::nullopt;
  auto& entry = *f.it++;
  current_ = &entry.second;
  return std::string_view(entry.first);
}

Result<void> TreeSource::end_object() {
  frames_.pop_back();
  return consumed();
}

Result<void> TreeSource::skip() { return consumed(); }

Result<Content> TreeSource::capture() {
  Content c = content_from_json(current());
  consumed();
  return c;
}

Error TreeSource::invalid_type(std::string_view expected) {
  if (current_ == nullptr) return Error::custom("record reader used out of order");
  return Error::invalid_type(found_in(*current_), expected);
}

Result<VariantHead> TreeSource::begin_enum() {
  if (current_ == nullptr) return std::unexpected(Error::custom("record reader used out of order"));
  json& c = current();
  if (c.is_string()) {
    consumed();
    return VariantHead{c.get_ref<const std::string&>(), false};
  }
  if (c.is_object()) {
    auto& object = c.get_ref<json::object_t&>();
    if (object.size() != 1)
      return std::unexpected(Error::invalid_value(Found::map(), "map with a single key"));
    auto it = object.begin();
    frames_.push_back({&c, 1, it});
    current_ = &it->second;
    return VariantHead{it->first, true};
  }
  return std::unexpected(invalid_type("string or map"));
}

Result<void> TreeSource::end_enum(bool had_body) {
  if (had_body) frames_.pop_back();
  return consumed();
}

Result<void> TreeSource::read_unit() {
  if (current().is_null()) return consumed();
  return std::unexpected(invalid_type("unit"));
}

Result<VariantId> TreeSource::take_variant_identifier() {
  const json& c = current();
  if (c.is_string()) {
    consumed();
    return VariantId{c.get_ref<const std::string&>(), {}};
  }
  return std::unexpected(invalid_type("variant identifier"));
}

}  // namespace velmarin::record
