#include "plugin/codec/wire.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

#include <fmt/format.h>

#include "base/expected.hpp"
#include "base/utf8.hpp"

namespace velmarin::plugin::codec {
namespace {

std::unexpected<DecodeError> end() { return std::unexpected(DecodeError(DecodeError::UnexpectedEnd{})); }
std::unexpected<DecodeError> bad(std::string_view why) {
  return std::unexpected(DecodeError::not_canonical(why));
}

// Short texts (keys, names) are mostly ASCII: a loop here is cheaper than the full check.
bool is_ascii(std::string_view text) noexcept {
  if (text.size() > 32) return false;
  unsigned char any = 0;
  for (char c : text) any |= static_cast<unsigned char>(c);
  return any < 0x80;
}

}  // namespace

std::string DecodeError::to_string() const {
  return std::visit(
      [](const auto& e) -> std::string {
        using T = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<T, UnexpectedEnd>) {
          return "input ends inside a value";
        } else if constexpr (std::is_same_v<T, TrailingBytes>) {
          return "bytes follow the root value";
        } else if constexpr (std::is_same_v<T, NotCanonical>) {
          return fmt::format("not the canonical encoding: {}", e.reason);
        } else if constexpr (std::is_same_v<T, TypeMismatch>) {
          return "type info does not match the layout";
        } else if constexpr (std::is_same_v<T, VariantOutOfRange>) {
          return fmt::format("tag {} is not below the variant count {}", e.tag, e.count);
        } else if constexpr (std::is_same_v<T, NonFiniteFloat>) {
          return "float is not finite";
        } else if constexpr (std::is_same_v<T, InvalidUtf8>) {
          return "string is not valid UTF-8";
        } else if constexpr (std::is_same_v<T, Port>) {
          return e.error.to_string();
        } else {
          return e.text;
        }
      },
      value());
}

DecodeResult<std::uint16_t> Reader::read_u16() noexcept {
  if (remaining() < 2) return end();
  const auto v = static_cast<std::uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
  pos_ += 2;
  return v;
}

DecodeResult<float> Reader::read_f32() noexcept {
  if (remaining() < 4) return end();
  std::uint32_t bits = 0;
  for (int i = 3; i >= 0; --i) bits = (bits << 8) | data_[pos_ + static_cast<std::size_t>(i)];
  pos_ += 4;
  return std::bit_cast<float>(bits);
}

DecodeResult<double> Reader::read_f64() noexcept {
  if (remaining() < 8) return end();
  std::uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | data_[pos_ + static_cast<std::size_t>(i)];
  pos_ += 8;
  return std::bit_cast<double>(bits);
}

DecodeResult<std::uint32_t> Reader::read_varuint32_long() noexcept {
  std::uint64_t value = 0;
  for (int i = 0; i < 5; ++i) {
    if (pos_ == size_) return end();
    const std::uint8_t b = data_[pos_++];
    value |= static_cast<std::uint64_t>(b & 0x7F) << (7 * i);
    if ((b & 0x80) == 0) {
      if (i == 0) return static_cast<std::uint32_t>(value);
      // The zero test comes before the width test.
      if (b == 0) return bad(reason::kVarintNotShortest);
      if (value > 0xFFFFFFFFull) return bad(reason::kVarintOverflow);
      return static_cast<std::uint32_t>(value);
    }
  }
  return bad(reason::kVarintOverflow);
}

DecodeResult<std::uint64_t> Reader::read_varuint64_long() noexcept {
  std::uint64_t value = 0;
  for (int i = 0; i < 8; ++i) {
    if (pos_ == size_) return end();
    const std::uint8_t b = data_[pos_++];
    value |= static_cast<std::uint64_t>(b & 0x7F) << (7 * i);
    if ((b & 0x80) == 0) {
      if (i > 0 && b == 0) return bad(reason::kVarintNotShortest);
      return value;
    }
  }
  // The ninth byte carries bits 56 to 63 whole.
  if (pos_ == size_) return end();
  const std::uint8_t last = data_[pos_++];
  if (last == 0) return bad(reason::kVarintNotShortest);
  return value | (static_cast<std::uint64_t>(last) << 56);
}

DecodeResult<std::int32_t> Reader::read_varint32() noexcept {
  return unzigzag32(VELMARIN_TRY(read_varuint32()));
}

DecodeResult<std::int64_t> Reader::read_varint64() noexcept {
  return unzigzag64(VELMARIN_TRY(read_varuint64()));
}

DecodeResult<std::string_view> Reader::read_string() {
  // The header: a varint of at most six bytes whose value stays below 2^36.
  std::uint64_t header = 0;
  for (int i = 0;; ++i) {
    if (i == 6) return bad(reason::kVarintOverflow);
    if (pos_ == size_) return end();
    const std::uint8_t b = data_[pos_++];
    header |= static_cast<std::uint64_t>(b & 0x7F) << (7 * i);
    if ((b & 0x80) == 0) {
      if (i > 0 && b == 0) return bad(reason::kVarintNotShortest);
      if (header >= (1ull << 36)) return bad(reason::kVarintOverflow);
      break;
    }
  }
  if ((header & 3) != 2) return bad(reason::kNotUtf8Encoded);
  const std::uint64_t n = header >> 2;
  if (n > remaining()) return end();
  VELMARIN_TRY(charge_content(n));
  const std::string_view text(reinterpret_cast<const char*>(data_ + pos_),
                              static_cast<std::size_t>(n));
  pos_ += static_cast<std::size_t>(n);
  if (!is_ascii(text) && !base::is_valid_utf8(text)) {
    return std::unexpected(DecodeError(DecodeError::InvalidUtf8{}));
  }
  return text;
}

DecodeResult<ByteView> Reader::read_bytes(std::uint64_t n) {
  if (n > remaining()) return end();
  VELMARIN_TRY(charge_content(n));
  const ByteView view(data_ + pos_, static_cast<std::size_t>(n));
  pos_ += static_cast<std::size_t>(n);
  return view;
}

DecodeError Reader::budget_error(std::string_view dimension) {
  return DecodeError::port(PortValueError::BudgetExhausted{dimension});
}

DecodeError Reader::depth_error() const {
  return DecodeError::port(PortValueError::DepthLimit{budget_.max_depth});
}

void write_varuint32(Bytes& out, std::uint32_t v) { write_varuint64(out, v); }

void write_varuint64(Bytes& out, std::uint64_t v) {
  if (v < 0x80) {
    out.push_back(static_cast<std::uint8_t>(v));
    return;
  }
  if (out.capacity() - out.size() < 9) out.reserve(std::max<std::size_t>(out.size() * 2, 64));
  for (int i = 0; i < 8 && v >= 0x80; ++i) {
    out.push_back(static_cast<std::uint8_t>((v & 0x7F) | 0x80));
    v >>= 7;
  }
  // After eight groups of seven bits, what is left is bits 56 to 63, one whole byte.
  out.push_back(static_cast<std::uint8_t>(v));
}

void write_u16(Bytes& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void write_f32(Bytes& out, float v) {
  auto bits = std::bit_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i, bits >>= 8) out.push_back(static_cast<std::uint8_t>(bits & 0xFF));
}

void write_f64(Bytes& out, double v) {
  auto bits = std::bit_cast<std::uint64_t>(v);
  for (int i = 0; i < 8; ++i, bits >>= 8) out.push_back(static_cast<std::uint8_t>(bits & 0xFF));
}

void write_string(Bytes& out, std::string_view text) {
  // A plain LEB128 of the header: a text that fits the reader's limit never needs a ninth byte.
  std::uint64_t header = (static_cast<std::uint64_t>(text.size()) << 2) | 2;
  while (header >= 0x80) {
    out.push_back(static_cast<std::uint8_t>((header & 0x7F) | 0x80));
    header >>= 7;
  }
  out.push_back(static_cast<std::uint8_t>(header));
  out.insert(out.end(), text.begin(), text.end());
}

void write_byte_string(Bytes& out, ByteView bytes) {
  write_varuint32(out, static_cast<std::uint32_t>(bytes.size()));
  out.insert(out.end(), bytes.begin(), bytes.end());
}

}  // namespace velmarin::plugin::codec
