#include "base/record/content_source.hpp"

#include "base/expected.hpp"

namespace velmarin::record {
namespace {

Error misuse() { return Error::custom("record reader used out of order"); }

}  // namespace

Found found_in(const Content& value) {
  switch (value.kind()) {
    case Content::Kind::null:
      return Found::null();
    case Content::Kind::boolean:
      return Found::boolean(value.as_bool());
    case Content::Kind::u64:
      return Found::unsigned_integer(value.as_u64());
    case Content::Kind::i64:
      return Found::signed_integer(value.as_i64());
    case Content::Kind::f64:
      return Found::floating(value.as_f64());
    case Content::Kind::string:
      return Found::string(value.as_string());
    case Content::Kind::seq:
      return Found::sequence();
    case Content::Kind::map:
      return Found::map();
  }
  return Found::null();
}

// The source never writes to a value it only borrowed: every move is guarded by movable_.
ContentSource::ContentSource(const Content& value) noexcept
    : Source(InputPath::buffered), current_(const_cast<Content*>(&value)), movable_(false) {}

ContentSource::ContentSource(Content&& value) noexcept
    : Source(InputPath::buffered), current_(&value), movable_(true) {}

Content& ContentSource::current() { return *current_; }

Result<void> ContentSource::consumed() {
  current_ = nullptr;
  return {};
}

Result<Token> ContentSource::peek() {
  if (current_ == nullptr) return std::unexpected(misuse());
  switch (current_->kind()) {
    case Content::Kind::null:
      return Token::null;
    case Content::Kind::boolean:
      return Token::boolean;
    case Content::Kind::u64:
    case Content::Kind::i64:
    case Content::Kind::f64:
      return Token::number;
    case Content::Kind::string:
      return Token::string;
    case Content::Kind::seq:
      return Token::array;
    case Content::Kind::map:
      return Token::object;
  }
  return Token::null;
}

Result<void> ContentSource::take_null() { return consumed(); }

Result<bool> ContentSource::take_bool() {
  const bool v = current().as_bool();
  consumed();
  return v;
}

Result<Number> ContentSource::take_number() {
  const Content& c = current();
  Number n;
  switch (c.kind()) {
    case Content::Kind::u64:
      n = Number::of_u64(c.as_u64());
      break;
    case Content::Kind::i64:
      n = Number::of_i64(c.as_i64());
      break;
    default:
      n = Number::of_f64(c.as_f64());
      break;
  }
  consumed();
  return n;
}

Result<std::string_view> ContentSource::take_str() {
  const std::string& s = current().as_string();
  consumed();
  return std::string_view(s);
}

Result<void> ContentSource::take_string(std::string& out) {
  if (movable_) {
    out = std::move(current().as_string());
  } else {
    out = current().as_string();
  }
  return consumed();
}

Result<void> ContentSource::begin_array() {
  frames_.push_back({current_, 0});
  return consumed();
}

Result<bool> ContentSource::next_element() {
  Frame& f = frames_.back();
  auto& seq = f.container->as_seq();
  if (f.index >= seq.size()) return false;
  current_ = &seq[f.index++];
  return true;
}

Result<void> ContentSource::end_array() {
  const Frame f = frames_.back();
  frames_.pop_back();
  const auto size = f.container->as_seq().size();
  if (f.index < size) {
    return std::unexpected(Error::invalid_length(
        size, f.index == 1 ? std::string("1 element in sequence")
                           : std::to_string(f.index) + " elements in sequence"));
  }
  return consumed();
}

Result<void> ContentSource::begin_object() {
  frames_.push_back({current_, 0});
  return consumed();
}

Result<std::optional<std::string_view>> ContentSource::next_key() {
  Frame& f = frames_.back();
  auto& map = f.container->as_map();
  if (f.index >= map.size()) return std::nullopt;
  auto& entry = map[f.index++];
  current_ = &entry.value;
  return std::string_view(entry.key);
}

Result<void> ContentSource::end_object() {
  frames_.pop_back();
  return consumed();
}

Result<void> ContentSource::skip() { return consumed(); }

Result<Content> ContentSource::capture() {
  Content c = movable_ ? std::move(current()) : current();
  consumed();
  return c;
}

Error ContentSource::invalid_type(std::string_view expected) {
  if (current_ == nullptr) return misuse();
  return Error::invalid_type(found_in(*current_), expected);
}

Result<VariantHead> ContentSource::begin_enum() {
  if (current_ == nullptr) return std::unexpected(misuse());
  Content& c = current();
  if (c.kind() == Content::Kind::string) {
    consumed();
    return VariantHead{c.as_string(), false};
  }
  if (c.kind() == Content::Kind::map) {
    auto& map = c.as_map();
    if (map.size() != 1)
      return std::unexpected(Error::invalid_value(Found::map(), "map with a single key"));
    frames_.push_back({&c, 1});
    current_ = &map[0].value;
    return VariantHead{map[0].key, true};
  }
  return std::unexpected(invalid_type("string or map"));
}

Result<void> ContentSource::end_enum(bool had_body) {
  if (had_body) frames_.pop_back();
  return consumed();
}

Result<void> ContentSource::read_unit() {
  const Content& c = current();
  if (c.is_null() || (c.kind() == Content::Kind::map && c.as_map().empty())) return consumed();
  return std::unexpected(invalid_type("unit"));
}

Result<VariantId> ContentSource::take_variant_identifier() {
  const Content& c = current();
  if (c.kind() == Content::Kind::string) {
    consumed();
    return VariantId{c.as_string(), {}};
  }
  if (c.kind() == Content::Kind::u64) {
    consumed();
    return VariantId{{}, c.as_u64()};
  }
  return std::unexpected(invalid_type("variant identifier"));
}

}  // namespace velmarin::record
