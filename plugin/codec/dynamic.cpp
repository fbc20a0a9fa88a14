#include "plugin/codec/dynamic.hpp"

#include <charconv>
#include <cmath>
#include <cstring>

#include "base/expected.hpp"
#include "base/utf8.hpp"
#include "plugin/core/canonical_json.hpp"
#include "plugin/core/contract_value.hpp"

namespace velmarin::plugin::codec {
namespace {

std::unexpected<DecodeError> not_canonical() {
  return std::unexpected(DecodeError::not_canonical(reason::kDynamicNotCanonical));
}

bool is_digit(char c) noexcept { return c >= '0' && c <= '9'; }

bool is_lower_hex(char c) noexcept { return is_digit(c) || (c >= 'a' && c <= 'f'); }

int hex_value(char c) noexcept { return is_digit(c) ? c - '0' : c - 'a' + 10; }

// Whether any of the eight bytes is a quote, a backslash or below 0x20.
bool has_special(std::uint64_t word) noexcept {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHigh = 0x8080808080808080ull;
  const std::uint64_t quote = word ^ (kOnes * '"');
  const std::uint64_t slash = word ^ (kOnes * '\\');
  const std::uint64_t zero_quote = (quote - kOnes) & ~quote & kHigh;
  const std::uint64_t zero_slash = (slash - kOnes) & ~slash & kHigh;
  const std::uint64_t control = (word - kOnes * 0x20) & ~word & kHigh;
  return (zero_quote | zero_slash | control) != 0;
}

// The length of a valid escape at raw[i] (a backslash), or 0 when the escape has another form.
std::size_t escape_length(std::string_view raw, std::size_t i) noexcept {
  if (i + 1 >= raw.size()) return 0;
  switch (raw[i + 1]) {
    case '"':
    case '\\':
    case 'b':
    case 'f':
    case 'n':
    case 'r':
    case 't':
      return 2;
    case 'u': {
      if (raw.size() - i < 6 || raw[i + 2] != '0' || raw[i + 3] != '0') return 0;
      const char x = raw[i + 4];
      const char y = raw[i + 5];
      if ((x != '0' && x != '1') || !is_lower_hex(y)) return 0;
      const int code = (x - '0') * 16 + hex_value(y);
      // These have short forms.
      if (code == 0x08 || code == 0x09 || code == 0x0a || code == 0x0c || code == 0x0d) return 0;
      return 6;
    }
    default:
      return 0;
  }
}

// The byte an escape (already checked) stands for.
char escaped_byte(std::string_view raw, std::size_t i) noexcept {
  switch (raw[i + 1]) {
    case 'b':
      return '\b';
    case 'f':
      return '\f';
    case 'n':
      return '\n';
    case 'r':
      return '\r';
    case 't':
      return '\t';
    case 'u':
      return static_cast<char>((raw[i + 4] - '0') * 16 + hex_value(raw[i + 5]));
    default:
      return raw[i + 1];
  }
}

// Steps through the unescaped bytes of a raw token.
struct Unescaper {
  std::string_view raw;
  std::size_t i = 0;
  bool done() const noexcept { return i >= raw.size(); }
  unsigned char next() noexcept {
    if (raw[i] != '\\') return static_cast<unsigned char>(raw[i++]);
    const char c = escaped_byte(raw, i);
    i += raw[i + 1] == 'u' ? 6 : 2;
    return static_cast<unsigned char>(c);
  }
};

// The canonical text of a number: into a reused buffer, so that checking allocates only once.
std::string_view format_number(const JsonNumber& n, std::string& buffer) {
  buffer.clear();
  switch (n.kind) {
    case JsonNumber::Kind::u64:
    case JsonNumber::Kind::i64: {
      char digits[24];
      auto r = n.kind == JsonNumber::Kind::u64
                   ? std::to_chars(digits, digits + sizeof digits, n.u)
                   : std::to_chars(digits, digits + sizeof digits, n.i);
      buffer.append(digits, r.ptr);
      break;
    }
    case JsonNumber::Kind::f64:
      append_canonical_float(buffer, n.f);
      break;
  }
  return buffer;
}

}  // namespace

DecodeResult<JsonNumber> read_number(std::string_view text, std::size_t& pos) {
  const std::size_t start = pos;
  std::size_t p = pos;
  auto digits = [&]() {
    const std::size_t from = p;
    while (p < text.size() && is_digit(text[p])) ++p;
    return p - from;
  };
  if (p < text.size() && text[p] == '-') ++p;
  if (p < text.size() && text[p] == '0') {
    ++p;  // a 0 is always taken alone
  } else if (digits() == 0) {
    return not_canonical();
  }
  bool integral = true;
  if (p < text.size() && text[p] == '.') {
    ++p;
    integral = false;
    if (digits() == 0) return not_canonical();
  }
  if (p < text.size() && (text[p] == 'e' || text[p] == 'E')) {
    ++p;
    integral = false;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) ++p;
    if (digits() == 0) return not_canonical();
  }
  const std::string_view token = text.substr(start, p - start);
  const char* first = token.data();
  const char* last = token.data() + token.size();

  JsonNumber n;
  bool read = false;
  if (integral) {
    if (token[0] == '-') {
      std::int64_t v = 0;
      const auto r = std::from_chars(first, last, v);
      if (r.ec == std::errc() && r.ptr == last && v != 0) {
        n = JsonNumber::of_i64(v);
        read = true;
      }
    } else {
      std::uint64_t v = 0;
      const auto r = std::from_chars(first, last, v);
      if (r.ec == std::errc() && r.ptr == last) {
        n = JsonNumber::of_u64(v);
        read = true;
      }
    }
  }
  if (!read) {
    // "-0" and integers beyond 64 bits read as floats, and then fail the comparison below.
    double v = 0;
    const auto r = std::from_chars(first, last, v);
    if (r.ec != std::errc() || r.ptr != last || !std::isfinite(v)) return not_canonical();
    n = JsonNumber::of_f64(v);
  }
  thread_local std::string buffer = [] {
    std::string b;
    b.reserve(32);
    return b;
  }();
  if (format_number(n, buffer) != token) return not_canonical();
  pos = p;
  return n;
}

int compare_escaped(std::string_view a, std::string_view b) noexcept {
  if (a.find('\\') == std::string_view::npos && b.find('\\') == std::string_view::npos) {
    const std::size_t n = std::min(a.size(), b.size());
    if (n != 0) {
      if (const int c = std::memcmp(a.data(), b.data(), n); c != 0) return c < 0 ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
  }
  Unescaper x{a}, y{b};
  while (!x.done() && !y.done()) {
    const unsigned char cx = x.next();
    const unsigned char cy = y.next();
    if (cx != cy) return cx < cy ? -1 : 1;
  }
  if (x.done() && y.done()) return 0;
  return x.done() ? -1 : 1;
}

std::string unescape(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  Unescaper u{raw};
  while (!u.done()) out.push_back(static_cast<char>(u.next()));
  return out;
}

DecodeResult<std::string_view> DynamicReader::string_token() {
  // The caller saw the opening quote.
  ++pos_;
  const std::size_t start = pos_;
  const char* data = text_.data();
  for (;;) {
    while (text_.size() - pos_ >= 8) {
      std::uint64_t word;
      std::memcpy(&word, data + pos_, 8);
      if (has_special(word)) break;
      pos_ += 8;
    }
    if (pos_ == text_.size()) return not_canonical();
    const auto c = static_cast<unsigned char>(data[pos_]);
    if (c == '"') break;
    if (c < 0x20) return not_canonical();
    if (c == '\\') {
      const std::size_t n = escape_length(text_, pos_);
      if (n == 0) return not_canonical();
      pos_ += n;
    } else {
      ++pos_;
    }
  }
  const std::string_view raw = text_.substr(start, pos_ - start);
  ++pos_;
  return raw;
}

DecodeResult<std::string_view> DynamicReader::text_of(std::string_view raw) {
  if (raw.find('\\') == std::string_view::npos) return raw;
  scratch_ = unescape(raw);
  // Escapes only produce ASCII, so the text stays UTF-8; the check keeps that promise honest.
  if (!base::is_valid_utf8(scratch_)) return not_canonical();
  return std::string_view(scratch_);
}

DecodeResult<void> DynamicReader::literal(std::string_view word) {
  if (text_.substr(pos_, word.size()) != word) return not_canonical();
  pos_ += word.size();
  return {};
}

class JsonArrayAccess final : public SeqAccess {
 public:
  JsonArrayAccess(DynamicReader& reader, std::uint64_t depth) : r_(reader), depth_(depth) {
    if (r_.peek() == ']') {
      ++r_.pos_;
      done_ = true;
    }
  }

  DecodeResult<bool> next_element(ValueTarget& target) override {
    if (done_) return false;
    if (!first_) {
      const auto c = r_.peek();
      if (c == ']') {
        ++r_.pos_;
        done_ = true;
        return false;
      }
      if (c != ',') return not_canonical();
      ++r_.pos_;
    }
    first_ = false;
    VELMARIN_TRY(r_.read_value(target, depth_ + 1));
    return true;
  }

  bool done() const noexcept { return done_; }

 private:
  DynamicReader& r_;
  std::uint64_t depth_;
  bool first_ = true;
  bool done_ = false;
};

class JsonObjectAccess final : public MapAccess {
 public:
  JsonObjectAccess(DynamicReader& reader, std::uint64_t depth) : r_(reader), depth_(depth) {}

  DecodeResult<std::optional<std::string_view>> next_key() override {
    if (state_ == State::Done) return std::nullopt;
    const auto c = r_.peek();
    if (c == '}') {
      ++r_.pos_;
      state_ = State::Done;
      return std::nullopt;
    }
    if (state_ == State::Next) {
      if (c != ',') return not_canonical();
      ++r_.pos_;
    }
    if (r_.peek() != '"') return not_canonical();
    const std::string_view raw = VELMARIN_TRY(r_.string_token());
    // The order test comes before the colon test.
    if (state_ == State::Next && compare_escaped(raw, previous_) <= 0) return not_canonical();
    if (r_.peek() != ':') return not_canonical();
    ++r_.pos_;
    previous_ = raw;
    state_ = State::Next;
    return std::optional<std::string_view>(VELMARIN_TRY(r_.text_of(raw)));
  }

  DecodeResult<void> next_value(ValueTarget& target) override {
    return r_.read_value(target, depth_ + 1);
  }

  bool done() const noexcept { return state_ == State::Done; }

 private:
  enum class State : std::uint8_t { First, Next, Done };
  DynamicReader& r_;
  std::uint64_t depth_;
  State state_ = State::First;
  std::string_view previous_;
};

DecodeResult<void> DynamicReader::read_value(ValueTarget& target, std::uint64_t depth) {
  if (depth > budget_.max_depth) {
    return std::unexpected(DecodeError::port(PortValueError::DepthLimit{budget_.max_depth}));
  }
  if (budget_.nodes == 0) {
    return std::unexpected(DecodeError::port(PortValueError::BudgetExhausted{"nodes"}));
  }
  --budget_.nodes;
  const auto c = peek();
  if (!c) return not_canonical();
  switch (*c) {
    case '"': {
      const std::string_view raw = VELMARIN_TRY(string_token());
      return target.visit_str(VELMARIN_TRY(text_of(raw)));
    }
    case '[': {
      ++pos_;
      JsonArrayAccess access(*this, depth);
      VELMARIN_TRY(target.visit_seq(access));
      if (!access.done()) {
        return std::unexpected(DecodeError::message("the target left JSON array elements unread"));
      }
      return {};
    }
    case '{': {
      ++pos_;
      JsonObjectAccess access(*this, depth);
      VELMARIN_TRY(target.visit_map(access));
      if (!access.done()) {
        return std::unexpected(DecodeError::message("the target left JSON object entries unread"));
      }
      return {};
    }
    case 't':
      VELMARIN_TRY(literal("true"));
      return target.visit_bool(true);
    case 'f':
      VELMARIN_TRY(literal("false"));
      return target.visit_bool(false);
    case 'n':
      VELMARIN_TRY(literal("null"));
      return target.visit_unit();
    default:
      break;
  }
  if (*c != '-' && !is_digit(*c)) return not_canonical();
  const JsonNumber n = VELMARIN_TRY(read_number(text_, pos_));
  switch (n.kind) {
    case JsonNumber::Kind::u64:
      return target.visit_u64(n.u);
    case JsonNumber::Kind::i64:
      return target.visit_i64(n.i);
    case JsonNumber::Kind::f64:
      return target.visit_f64(n.f);
  }
  return {};
}

DecodeResult<void> check_canonical_json(std::string_view text, HostBudget& budget,
                                        std::uint64_t depth) {
  DynamicReader reader(text, budget);
  DiscardTarget discard;
  VELMARIN_TRY(reader.read_value(discard, depth));
  if (!reader.at_end()) return not_canonical();
  return {};
}

InputValue decode_json(const nlohmann::json& value) { return input_from_json(value); }

DecodeError decode_error_from_json(const record::Error& error) {
  return DecodeError::message(error.to_string());
}

DecodeResult<void> JsonValueTarget::visit_bool(bool v) {
  *out_ = v;
  return {};
}
DecodeResult<void> JsonValueTarget::visit_i64(std::int64_t v) {
  if (v >= 0) {
    *out_ = static_cast<std::uint64_t>(v);
  } else {
    *out_ = v;
  }
  return {};
}
DecodeResult<void> JsonValueTarget::visit_u64(std::uint64_t v) {
  *out_ = v;
  return {};
}
DecodeResult<void> JsonValueTarget::visit_f64(double v) {
  *out_ = v;
  return {};
}
DecodeResult<void> JsonValueTarget::visit_str(std::string_view text) {
  *out_ = std::string(text);
  return {};
}
DecodeResult<void> JsonValueTarget::visit_unit() {
  *out_ = nullptr;
  return {};
}
DecodeResult<void> JsonValueTarget::visit_none() {
  *out_ = nullptr;
  return {};
}
DecodeResult<void> JsonValueTarget::visit_map(MapAccess& map) {
  nlohmann::json object = nlohmann::json::object();
  while (const auto key = VELMARIN_TRY(map.next_key())) {
    std::string name(*key);
    JsonValueTarget member;
    VELMARIN_TRY(map.next_value(member));
    object[std::move(name)] = std::move(member).take();
  }
  *out_ = std::move(object);
  return {};
}
DecodeResult<void> JsonValueTarget::visit_seq(SeqAccess& seq) {
  nlohmann::json array = nlohmann::json::array();
  for (;;) {
    JsonValueTarget item;
    if (!VELMARIN_TRY(seq.next_element(item))) break;
    array.push_back(std::move(item).take());
  }
  *out_ = std::move(array);
  return {};
}

}  // namespace velmarin::plugin::codec
