#include "base/record/text_source.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "base/expected.hpp"
#include "base/record/code_point.hpp"
#include "base/record/scalars.hpp"
#include "base/utf8.hpp"

namespace velmarin::record {
namespace {

// 127 nested arrays and objects are read; the 128th is refused.
constexpr std::size_t kMaxDepth = 127;

bool is_blank(char c) noexcept { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }
bool is_digit(char c) noexcept { return c >= '0' && c <= '9'; }

int hex_value(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

TextSource::TextSource(std::string_view text) noexcept
    : Source(InputPath::text),
      begin_(text.data()),
      p_(text.data()),
      end_(text.data() + text.size()) {}

void TextSource::skip_blanks() noexcept {
  while (p_ != end_ && is_blank(*p_)) ++p_;
}

Error TextSource::error_at(ErrorKind kind, std::string message, std::size_t offset) const {
  const auto size = static_cast<std::size_t>(end_ - begin_);
  if (offset > size) offset = size;
  std::size_t line = 1, line_start = 0;
  for (std::size_t i = 0; i < offset; ++i) {
    if (begin_[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  }
  Error e(kind, std::move(message));
  e.at(line, offset - line_start);
  return e;
}

Error TextSource::here(std::string message) const {
  return error_at(ErrorKind::syntax, std::move(message), offset());
}

Error TextSource::peeked(std::string message) const {
  return error_at(ErrorKind::syntax, std::move(message), offset() + 1);
}

Error TextSource::eof(std::string message) const {
  return error_at(ErrorKind::eof, std::move(message), offset());
}

Result<void> TextSource::finish() {
  skip_blanks();
  if (p_ != end_) return std::unexpected(peeked("trailing characters"));
  return {};
}

Result<Token> TextSource::peek() {
  skip_blanks();
  if (p_ == end_) return std::unexpected(eof("EOF while parsing a value"));
  switch (*p_) {
    case 'n':
      return Token::null;
    case 't':
    case 'f':
      return Token::boolean;
    case '"':
      return Token::string;
    case '[':
      return Token::array;
    case '{':
      return Token::object;
    default:
      break;
  }
  if (*p_ == '-' || is_digit(*p_)) return Token::number;
  return std::unexpected(peeked("expected value"));
}

Result<void> TextSource::literal(std::string_view word) {
  for (char c : word) {
    if (p_ == end_) return std::unexpected(eof("EOF while parsing a value"));
    if (*p_++ != c) return std::unexpected(here("expected ident"));
  }
  return {};
}

Result<void> TextSource::take_null() {
  skip_blanks();
  return literal("null");
}

Result<bool> TextSource::take_bool() {
  skip_blanks();
  if (p_ != end_ && *p_ == 't') {
    VELMARIN_TRY(literal("true"));
    return true;
  }
  VELMARIN_TRY(literal("false"));
  return false;
}

Result<Number> TextSource::number(bool compute) {
  const char* start = p_;
  bool negative = false;
  if (p_ != end_ && *p_ == '-') {
    negative = true;
    ++p_;
  }
  if (p_ == end_) return std::unexpected(eof("EOF while parsing a value"));
  std::uint64_t magnitude = 0;
  bool as_float = false;
  if (*p_ == '0') {
    ++p_;
    if (p_ != end_ && is_digit(*p_)) return std::unexpected(peeked("invalid number"));
  } else if (is_digit(*p_)) {
    constexpr auto kMax = std::numeric_limits<std::uint64_t>::max();
    while (p_ != end_ && is_digit(*p_)) {
      const auto d = static_cast<std::uint64_t>(*p_ - '0');
      if (!as_float) {
        if (magnitude > (kMax - d) / 10) {
          as_float = true;  // beyond 64 bits: read as a float, like any reader of JSON
        } else {
          magnitude = magnitude * 10 + d;
        }
      }
      ++p_;
    }
  } else {
    ++p_;
    return std::unexpected(here("invalid number"));
  }
  if (p_ != end_ && *p_ == '.') {
    as_float = true;
    ++p_;
    if (p_ == end_) return std::unexpected(eof("EOF while parsing a value"));
    if (!is_digit(*p_)) return std::unexpected(peeked("invalid number"));
    while (p_ != end_ && is_digit(*p_)) ++p_;
  }
  if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
    as_float = true;
    ++p_;
    if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
    if (p_ == end_) return std::unexpected(eof("EOF while parsing a value"));
    if (!is_digit(*p_)) return std::unexpected(peeked("invalid number"));
    while (p_ != end_ && is_digit(*p_)) ++p_;
  }
  if (!compute) return Number{};
  if (!as_float) {
    if (!negative) return Number::of_u64(magnitude);
    // "-0" is the integer 0.
    if (magnitude == 0) return Number::of_u64(0);
    constexpr std::uint64_t kMinMagnitude = std::uint64_t{1} << 63;
    if (magnitude < kMinMagnitude) return Number::of_i64(-static_cast<std::int64_t>(magnitude));
    if (magnitude == kMinMagnitude) return Number::of_i64(std::numeric_limits<std::int64_t>::min());
  }
  double value = 0;
  const auto r = std::from_chars(start, p_, value);
  if (r.ec == std::errc::result_out_of_range) {
    // Underflow reads as (signed) zero or a subnormal; overflow is refused.
    const std::string copy(start, p_);
    value = std::strtod(copy.c_str(), nullptr);
    if (std::isinf(value)) return std::unexpected(here("number out of range"));
  } else if (r.ec != std::errc()) {
    return std::unexpected(here("invalid number"));
  }
  return Number::of_f64(value);
}

Result<Number> TextSource::take_number() {
  skip_blanks();
  return number(true);
}

Result<std::string_view> TextSource::take_str() {
  skip_blanks();
  if (p_ == end_) return std::unexpected(eof("EOF while parsing a value"));
  if (*p_ != '"') return std::unexpected(peeked("expected value"));
  ++p_;
  const char* start = p_;
  bool plain_ascii = true;
  for (;;) {
    if (p_ == end_) return std::unexpected(eof("EOF while parsing a string"));
    const auto c = static_cast<unsigned char>(*p_);
    if (c == '"') {
      const std::string_view text(start, static_cast<std::size_t>(p_ - start));
      ++p_;
      if (!plain_ascii) {
        if (auto bad = base::utf8_error_offset(text)) {
          return std::unexpected(error_at(ErrorKind::syntax, "invalid unicode code point",
                                          static_cast<std::size_t>(start - begin_) + *bad + 1));
        }
      }
      return text;
    }
    if (c == '\\') break;
    if (c < 0x20) {
      ++p_;
      return std::unexpected(
          here("control character (\\u0000-\\u001F) found while parsing a string"));
    }
    if (c >= 0x80) plain_ascii = false;
    ++p_;
  }

  // Escapes: decode into the scratch buffer.
  scratch_.assign(start, p_);
  for (;;) {
    if (p_ == end_) return std::unexpected(eof("EOF while parsing a string"));
    const auto c = static_cast<unsigned char>(*p_++);
    if (c == '"') break;
    if (c < 0x20)
      return std::unexpected(
          here("control character (\\u0000-\\u001F) found while parsing a string"));
    if (c != '\\') {
      if (c >= 0x80) plain_ascii = false;
      scratch_ += static_cast<char>(c);
      continue;
    }
    if (p_ == end_) return std::unexpected(eof("EOF while parsing a string"));
    const char e = *p_++;
    switch (e) {
      case '"':
        scratch_ += '"';
        continue;
      case '\\':
        scratch_ += '\\';
        continue;
      case '/':
        scratch_ += '/';
        continue;
      case 'b':
        scratch_ += '\b';
        continue;
      case 'f':
        scratch_ += '\f';
        continue;
      case 'n':
        scratch_ += '\n';
        continue;
      case 'r':
        scratch_ += '\r';
        continue;
      case 't':
        scratch_ += '\t';
        continue;
      case 'u':
        break;
      default:
        return std::unexpected(here("invalid escape"));
    }
    const auto hex4 = [this]() -> Result<std::uint32_t> {
      std::uint32_t v = 0;
      for (int i = 0; i < 4; ++i) {
        if (p_ == end_) return std::unexpected(eof("EOF while parsing a string"));
        const int h = hex_value(*p_++);
        if (h < 0) return std::unexpected(here("invalid escape"));
        v = v * 16 + static_cast<std::uint32_t>(h);
      }
      return v;
    };
    std::uint32_t cp = VELMARIN_TRY(hex4());
    if (cp >= 0xDC00 && cp <= 0xDFFF)
      return std::unexpected(here("lone leading surrogate in hex escape"));
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') {
        if (end_ - p_ < 2) return std::unexpected(eof("EOF while parsing a string"));
        return std::unexpected(here("unexpected end of hex escape"));
      }
      p_ += 2;
      const std::uint32_t low = VELMARIN_TRY(hex4());
      if (low < 0xDC00 || low > 0xDFFF)
        return std::unexpected(here("lone leading surrogate in hex escape"));
      cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
    }
    append_utf8(scratch_, static_cast<char32_t>(cp));
  }
  if (!plain_ascii && !base::is_valid_utf8(scratch_))
    return std::unexpected(here("invalid unicode code point"));
  return std::string_view(scratch_);
}

Result<void> TextSource::take_string(std::string& out) {
  const auto text = VELMARIN_TRY(take_str());
  out.assign(text.begin(), text.end());
  return {};
}

Result<void> TextSource::enter() {
  if (first_.size() >= kMaxDepth) return std::unexpected(peeked("recursion limit exceeded"));
  first_.push_back(true);
  ++p_;
  return {};
}

void TextSource::leave() noexcept {
  ++p_;
  first_.pop_back();
}

Result<void> TextSource::begin_array() {
  skip_blanks();
  return enter();
}

Result<bool> TextSource::next_element() {
  skip_blanks();
  if (p_ == end_) return std::unexpected(eof("EOF while parsing a list"));
  if (first_.back()) {
    first_.back() = false;
    return *p_ != ']';
  }
  if (*p_ == ']') return false;
  if (*p_ != ',') return std::unexpected(peeked("expected `,` or `]`"));
  ++p_;
  skip_blanks();
  if (p_ == end_) return std::unexpected(eof("EOF while parsing a value"));
  if (*p_ == ']') return std::unexpected(peeked("trailing comma"));
  return true;
}

Result<void> TextSource::end_array() {
  skip_blanks();
  if (p_ == end_) return std::unexpected(eof("EOF while parsing a list"));
  if (*p_ == ']') {
    leave();
    return {};
  }
  if (*p_ == ',') {
    ++p_;
    skip_blanks();
    if (p_ != end_ && *p_ == ']') return std::unexpected(peeked("trailing comma"));
  }
  return std::unexpected(peeked("trailing characters"));
}

Result<void> TextSource::begin_object() {
  skip_blanks();
  return enter();
}

Result<std::optional<std::string_view>> TextSource::next_key() {
  skip_blanks();
  if (p_ == end_) return std::unexpected(eof("EOF while parsing an object"));
  const bool first = first_.back();
  first_.back() = false;
  if (*p_ == '}') return std::nullopt;
  if (!first) {
    if (*p_ != ',') return std::unexpected(peeked("expected `,` or `}`"));
    ++p_;
    skip_blanks();
    if (p_ == end_) return std::unexpected(eof("EOF while parsing a value"));
    if (*p_ == '}') return std::unexpected(peeked("trailing comma"));
  }
  if (*p_ != '"') return std::unexpected(peeked("key must be a string"));
  const auto key = VELMARIN_TRY(take_str());
  skip_blanks();
  if (p_ == end_) return std::unexpected(eof("EOF while parsing an object"));
  if (*p_ != ':') return std::unexpected(peeked("expected `:`"));
  ++p_;
  return key;
}

Result<void> TextSource::end_object() {
  skip_blanks();
  if (p_ == end_) return std::unexpected(eof("EOF while parsing an object"));
  if (*p_ != '}') return std::unexpected(peeked("expected `,` or `}`"));
  leave();
  return {};
}

Result<void> TextSource::skip() {
  switch (VELMARIN_TRY(peek())) {
    case Token::null:
      return take_null();
    case Token::boolean:
      VELMARIN_TRY(take_bool());
      return {};
    case Token::number:
      VELMARIN_TRY(number(false));
      return {};
    case Token::string:
      VELMARIN_TRY(take_str());
      return {};
    case Token::array:
      VELMARIN_TRY(begin_array());
      while (VELMARIN_TRY(next_element())) VELMARIN_TRY(skip());
      return end_array();
    case Token::object:
      VELMARIN_TRY(begin_object());
      while (VELMARIN_TRY(next_key())) VELMARIN_TRY(skip());
      return end_object();
  }
  return {};
}

Result<Content> TextSource::capture() {
  switch (VELMARIN_TRY(peek())) {
    case Token::null:
      VELMARIN_TRY(take_null());
      return Content();
    case Token::boolean:
      return Content::boolean(VELMARIN_TRY(take_bool()));
    case Token::number: {
      const Number n = VELMARIN_TRY(number(true));
      switch (n.kind) {
        case Number::Kind::u64:
          return Content::u64(n.u);
        case Number::Kind::i64:
          return Content::i64(n.i);
        case Number::Kind::f64:
          return Content::f64(n.f);
      }
      return Content();
    }
    case Token::string:
      return Content::string(std::string(VELMARIN_TRY(take_str())));
    case Token::array: {
      VELMARIN_TRY(begin_array());
      Content::Seq seq;
      while (VELMARIN_TRY(next_element())) seq.push_back(VELMARIN_TRY(capture()));
      VELMARIN_TRY(end_array());
      return Content::seq(std::move(seq));
    }
    case Token::object: {
      VELMARIN_TRY(begin_object());
      Content::Map map;
      while (auto key = VELMARIN_TRY(next_key())) {
        // Built in locals first: an early return from inside a braced initializer would leave
        // the key already moved in undestroyed.
        std::string k(*key);
        Content value = VELMARIN_TRY(capture());
        map.push_back({std::move(k), std::move(value)});
      }
      VELMARIN_TRY(end_object());
      return Content::map(std::move(map));
    }
  }
  return Content();
}

Error TextSource::invalid_type(std::string_view expected) {
  auto t = peek();
  if (!t) return std::move(t.error());
  Found found = Found::null();
  switch (*t) {
    case Token::null:
      if (auto r = take_null(); !r) return std::move(r.error());
      break;
    case Token::boolean: {
      auto b = take_bool();
      if (!b) return std::move(b.error());
      found = Found::boolean(*b);
      break;
    }
    case Token::number: {
      auto n = number(true);
      if (!n) return std::move(n.error());
      found = n->found();
      break;
    }
    case Token::string: {
      auto s = take_str();
      if (!s) return std::move(s.error());
      found = Found::string(*s);
      break;
    }
    case Token::array:
      found = Found::sequence();
      break;
    case Token::object:
      found = Found::map();
      break;
  }
  return locate(Error::invalid_type(found, expected));
}

Error TextSource::locate(Error e) {
  if (e.has_position()) return e;
  const auto at = error_at(e.kind(), {}, offset());
  e.at(at.line(), at.column());
  return e;
}

Error TextSource::close_and_locate(Error e) {
  if (e.has_position()) return e;
  skip_blanks();
  if (p_ != end_ && (*p_ == '}' || *p_ == ']')) ++p_;
  return locate(std::move(e));
}

Result<VariantHead> TextSource::begin_enum() {
  skip_blanks();
  if (p_ == end_) return std::unexpected(eof("EOF while parsing a value"));
  if (*p_ == '"') return VariantHead{VELMARIN_TRY(take_str()), false};
  if (*p_ != '{') return std::unexpected(peeked("expected value"));
  VELMARIN_TRY(enter());
  skip_blanks();
  if (p_ == end_) return std::unexpected(eof("EOF while parsing an object"));
  if (*p_ != '"')
    return std::unexpected(peeked(*p_ == '}' ? "expected value" : "key must be a string"));
  const auto name = VELMARIN_TRY(take_str());
  skip_blanks();
  if (p_ == end_) return std::unexpected(eof("EOF while parsing an object"));
  if (*p_ != ':') return std::unexpected(peeked("expected `:`"));
  ++p_;
  return VariantHead{name, true};
}

Result<void> TextSource::end_enum(bool had_body) {
  if (!had_body) return {};
  skip_blanks();
  if (p_ == end_) return std::unexpected(eof("EOF while parsing an object"));
  if (*p_ != '}') return std::unexpected(peeked("expected value"));
  leave();
  return {};
}

Result<void> TextSource::read_unit() {
  if (VELMARIN_TRY(peek()) == Token::null) return take_null();
  return std::unexpected(invalid_type("unit"));
}

Result<VariantId> TextSource::take_variant_identifier() {
  if (VELMARIN_TRY(peek()) == Token::string) return VariantId{VELMARIN_TRY(take_str()), {}};
  return std::unexpected(invalid_type("variant identifier"));
}

Result<void> TextSource::read_bytes(std::vector<std::uint8_t>& out) {
  if (VELMARIN_TRY(peek()) != Token::array) return std::unexpected(invalid_type("a sequence"));
  VELMARIN_TRY(begin_array());
  out.clear();
  while (VELMARIN_TRY(next_element())) {
    // Plain decimals of one to three digits are taken here; anything else goes through the
    // general reader for its exact error.
    const char* q = p_;
    unsigned value = 0;
    int digits = 0;
    while (q != end_ && is_digit(*q) && digits < 4) {
      value = value * 10 + static_cast<unsigned>(*q - '0');
      ++q;
      ++digits;
    }
    const bool ends = q == end_ || !(is_digit(*q) || *q == '.' || *q == 'e' || *q == 'E');
    if (digits >= 1 && digits <= 3 && ends && value <= 255 && !(digits > 1 && *p_ == '0')) {
      out.push_back(static_cast<std::uint8_t>(value));
      p_ = q;
      continue;
    }
    auto v = read_unsigned(*this, 255, "u8");
    if (!v) return std::unexpected(close_and_locate(std::move(v.error())));
    out.push_back(static_cast<std::uint8_t>(*v));
  }
  return end_array();
}

}  // namespace velmarin::record
