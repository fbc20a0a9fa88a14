#include "base/record/scalars.hpp"

#include <limits>

namespace velmarin::record {

Found Number::found() const {
  switch (kind) {
    case Kind::u64:
      return Found::unsigned_integer(u);
    case Kind::i64:
      return Found::signed_integer(i);
    case Kind::f64:
      break;
  }
  return Found::floating(f);
}

Result<bool> read_bool(Source& s) {
  auto t = s.peek();
  if (!t) return std::unexpected(std::move(t.error()));
  if (*t != Token::boolean) return std::unexpected(s.invalid_type("a boolean"));
  return s.take_bool();
}

namespace {

Result<Number> number_for(Source& s, std::string_view expected) {
  auto t = s.peek();
  if (!t) return std::unexpected(std::move(t.error()));
  if (*t != Token::number) return std::unexpected(s.invalid_type(expected));
  return s.take_number();
}

}  // namespace

Result<std::uint64_t> read_unsigned(Source& s, std::uint64_t max, std::string_view expected) {
  auto n = number_for(s, expected);
  if (!n) return std::unexpected(std::move(n.error()));
  switch (n->kind) {
    case Number::Kind::u64:
      if (n->u <= max) return n->u;
      return std::unexpected(s.locate(Error::invalid_value(n->found(), expected)));
    case Number::Kind::i64:
      return std::unexpected(s.locate(Error::invalid_value(n->found(), expected)));
    case Number::Kind::f64:
      break;
  }
  return std::unexpected(s.locate(Error::invalid_type(n->found(), expected)));
}

Result<std::int64_t> read_signed(Source& s, std::int64_t min, std::int64_t max,
                                 std::string_view expected) {
  auto n = number_for(s, expected);
  if (!n) return std::unexpected(std::move(n.error()));
  switch (n->kind) {
    case Number::Kind::u64:
      if (n->u <= static_cast<std::uint64_t>(max)) return static_cast<std::int64_t>(n->u);
      return std::unexpected(s.locate(Error::invalid_value(n->found(), expected)));
    case Number::Kind::i64:
      if (n->i >= min && n->i <= max) return n->i;
      return std::unexpected(s.locate(Error::invalid_value(n->found(), expected)));
    case Number::Kind::f64:
      break;
  }
  return std::unexpected(s.locate(Error::invalid_type(n->found(), expected)));
}

Result<double> read_double(Source& s, std::string_view expected) {
  auto n = number_for(s, expected);
  if (!n) return std::unexpected(std::move(n.error()));
  switch (n->kind) {
    case Number::Kind::u64:
      return static_cast<double>(n->u);
    case Number::Kind::i64:
      return static_cast<double>(n->i);
    case Number::Kind::f64:
      break;
  }
  return n->f;
}

Result<void> read_string(Source& s, std::string& out) {
  auto t = s.peek();
  if (!t) return std::unexpected(std::move(t.error()));
  if (*t != Token::string) return std::unexpected(s.invalid_type("a string"));
  return s.take_string(out);
}

Result<void> Source::read_bytes(std::vector<std::uint8_t>& out) {
  auto t = peek();
  if (!t) return std::unexpected(std::move(t.error()));
  if (*t != Token::array) return std::unexpected(invalid_type("a sequence"));
  if (auto r = begin_array(); !r) return r;
  out.clear();
  for (;;) {
    auto more = next_element();
    if (!more) return std::unexpected(std::move(more.error()));
    if (!*more) break;
    auto v = read_unsigned(*this, std::numeric_limits<std::uint8_t>::max(), "u8");
    if (!v) return std::unexpected(close_and_locate(std::move(v.error())));
    out.push_back(static_cast<std::uint8_t>(*v));
  }
  return end_array();
}

}  // namespace velmarin::record
