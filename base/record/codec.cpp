#include "base/record/codec.hpp"

#include <cmath>
#include <limits>

#include "base/record/code_point.hpp"
#include "base/utf8.hpp"

namespace velmarin::record {
namespace {

char32_t decode_one(std::string_view text) {
  const auto b = [&](std::size_t i) {
    return static_cast<char32_t>(static_cast<unsigned char>(text[i]));
  };
  switch (text.size()) {
    case 1:
      return b(0);
    case 2:
      return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    case 3:
      return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    default:
      return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
  }
}

template <class Json>
void write_json(Writer& w, const Json& v) {
  switch (v.type()) {
    case nlohmann::json::value_t::null:
    case nlohmann::json::value_t::discarded:
      w.null();
      return;
    case nlohmann::json::value_t::boolean:
      w.boolean(v.template get<bool>());
      return;
    case nlohmann::json::value_t::number_unsigned:
      w.unsigned_integer(v.template get<std::uint64_t>());
      return;
    case nlohmann::json::value_t::number_integer:
      w.signed_integer(v.template get<std::int64_t>());
      return;
    case nlohmann::json::value_t::number_float:
      w.floating(v.template get<double>());
      return;
    case nlohmann::json::value_t::string:
      w.string(v.template get_ref<const std::string&>());
      return;
    case nlohmann::json::value_t::binary:
      w.byte_array(v.get_binary());
      return;
    case nlohmann::json::value_t::array:
      w.begin_array();
      for (const auto& e : v) write_json(w, e);
      w.end_array();
      return;
    case nlohmann::json::value_t::object:
      w.begin_object();
      for (auto it = v.begin(); it != v.end(); ++it) {
        w.key(it.key());
        write_json(w, it.value());
      }
      w.end_object();
      return;
  }
}

void write_content(Writer& w, const Content& v) {
  switch (v.kind()) {
    case Content::Kind::null:
      w.null();
      return;
    case Content::Kind::boolean:
      w.boolean(v.as_bool());
      return;
    case Content::Kind::u64:
      w.unsigned_integer(v.as_u64());
      return;
    case Content::Kind::i64:
      w.signed_integer(v.as_i64());
      return;
    case Content::Kind::f64:
      w.floating(v.as_f64());
      return;
    case Content::Kind::string:
      w.string(v.as_string());
      return;
    case Content::Kind::seq:
      w.begin_array();
      for (const auto& e : v.as_seq()) write_content(w, e);
      w.end_array();
      return;
    case Content::Kind::map:
      w.begin_object();
      for (const auto& e : v.as_map()) {
        w.key(e.key);
        write_content(w, e.value);
      }
      w.end_object();
      return;
  }
}

}  // namespace

Result<void> Codec<float>::read(Source& s, float& out) {
  constexpr std::string_view expected = "f32";
  const double v = VELMARIN_TRY(read_double(s, expected));
  constexpr double kMax = std::numeric_limits<float>::max();
  // Magnitudes up to half a unit above the largest float still round to it ("3.4028235e38",
  // its shortest text, is one of them); from there on the float would be infinite.
  const double rounds_to_max = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
  if (std::isnan(v) || std::fabs(v) >= rounds_to_max)
    return std::unexpected(s.locate(Error::invalid_value(Found::floating(v), expected)));
  out = std::fabs(v) > kMax
            ? std::copysign(std::numeric_limits<float>::max(), static_cast<float>(v))
            : static_cast<float>(v);
  return {};
}

Result<void> Codec<char32_t>::read(Source& s, char32_t& out) {
  constexpr std::string_view expected = "a character";
  if (VELMARIN_TRY(s.peek()) != Token::string) return std::unexpected(s.invalid_type(expected));
  const auto text = VELMARIN_TRY(s.take_str());
  // Exactly one scalar value: the string's byte length equals its first sequence's length.
  if (!text.empty()) {
    const auto lead = static_cast<unsigned char>(text[0]);
    const std::size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (text.size() == len) {
      out = decode_one(text);
      return {};
    }
  }
  return std::unexpected(s.locate(Error::invalid_value(Found::string(text), expected)));
}

WriteResult Codec<char32_t>::write(Writer& w, char32_t v) {
  std::string s;
  append_utf8(s, v);
  w.string(s);
  return {};
}

Result<void> Codec<std::filesystem::path>::read(Source& s, std::filesystem::path& out) {
  if (VELMARIN_TRY(s.peek()) != Token::string)
    return std::unexpected(s.invalid_type("path string"));
  std::string text;
  VELMARIN_TRY(s.take_string(text));
  out = std::filesystem::path(std::move(text));
  return {};
}

WriteResult Codec<std::filesystem::path>::write(Writer& w, const std::filesystem::path& v) {
  const std::string& text = v.native();
  if (!base::is_valid_utf8(text))
    return std::unexpected(Error::custom("path contains invalid UTF-8 characters"));
  w.string(text);
  return {};
}

WriteResult Codec<Content>::write(Writer& w, const Content& v) {
  write_content(w, v);
  return {};
}

WriteResult Codec<nlohmann::ordered_json>::write(Writer& w, const nlohmann::ordered_json& v) {
  write_json(w, v);
  return {};
}

WriteResult Codec<nlohmann::json>::write(Writer& w, const nlohmann::json& v) {
  write_json(w, v);
  return {};
}

}  // namespace velmarin::record
