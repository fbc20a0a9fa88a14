#pragma once

// The lowest layer of the plugin wire format (profile "fory-xlang/1.7.1/plw-1"): the forward
// reader of one message with its working copy of the budget, the byte forms of integers,
// floats, texts and byte strings, and the decode error every reader of the codec returns.
//
// Every value has exactly one accepted form: varints are shortest, texts are marked UTF-8, and
// the reader refuses anything else before it charges or builds. Lengths are always compared
// with what is left of the input (n > remaining), never added to the position first.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/display_formatter.hpp"
#include "base/error_holder.hpp"
#include "plugin/core/host_budget.hpp"
#include "plugin/core/port_value_error.hpp"

namespace velmarin::plugin::codec {

inline constexpr std::string_view kProfile = "fory-xlang/1.7.1/plw-1";

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

// The reasons of DecodeError::NotCanonical.
namespace reason {
inline constexpr std::string_view kVarintOverflow = "varint overflows its width";
inline constexpr std::string_view kVarintNotShortest = "varint is not in its shortest form";
inline constexpr std::string_view kNotUtf8Encoded = "string is not UTF-8 encoded";
inline constexpr std::string_view kRefFlag = "ref flag";
inline constexpr std::string_view kRootHead = "root head";
inline constexpr std::string_view kBool = "bool is neither 0 nor 1";
inline constexpr std::string_view kPresentUnit = "a present Option of unit";
inline constexpr std::string_view kMapChunkHeader = "map chunk header";
inline constexpr std::string_view kMapChunkSize = "map chunk size";
inline constexpr std::string_view kMapNullValue = "null value in a map of non-optional values";
inline constexpr std::string_view kMapKeyOrder = "map keys are not strictly ascending";
inline constexpr std::string_view kListHeader = "list header";
inline constexpr std::string_view kListNulls = "list header claims nulls it does not have";
inline constexpr std::string_view kUnitVariantPayload = "unit variant payload";
inline constexpr std::string_view kPresentJsonNull = "a present Option holds JSON null";
inline constexpr std::string_view kNonStringKey = "a non-string key or tag";
inline constexpr std::string_view kDynamicNotCanonical = "dynamic content is not canonical JSON";
}  // namespace reason

struct DecodeErrorCases {
  struct UnexpectedEnd {
    VELMARIN_CASE(UnexpectedEnd);
  };
  struct TrailingBytes {
    VELMARIN_CASE(TrailingBytes);
  };
  struct NotCanonical {
    VELMARIN_CASE(NotCanonical);
    std::string_view reason;  // one of codec::reason
  };
  struct TypeMismatch {
    VELMARIN_CASE(TypeMismatch);
  };
  struct VariantOutOfRange {
    VELMARIN_CASE(VariantOutOfRange);
    std::uint64_t count = 0;
    std::uint32_t tag = 0;
  };
  struct NonFiniteFloat {
    VELMARIN_CASE(NonFiniteFloat);
  };
  struct InvalidUtf8 {
    VELMARIN_CASE(InvalidUtf8);
  };
  struct Port {
    VELMARIN_CASE(Port);
    PortValueError error;
  };
  struct Message {
    VELMARIN_CASE(Message);
    std::string text;
  };
  using Variant = std::variant<UnexpectedEnd, TrailingBytes, NotCanonical, TypeMismatch,
                               VariantOutOfRange, NonFiniteFloat, InvalidUtf8, Port, Message>;
};

class DecodeError : public base::ErrorHolder<DecodeErrorCases> {
 public:
  using ErrorHolder::ErrorHolder;

  static DecodeError not_canonical(std::string_view why) { return NotCanonical{why}; }
  static DecodeError message(std::string text) { return Message{std::move(text)}; }
  static DecodeError port(PortValueError error) { return Port{std::move(error)}; }

  std::string to_string() const;
  friend bool operator==(const DecodeError& a, const DecodeError& b) {
    return a.to_string() == b.to_string() && a.value().index() == b.value().index();
  }
};

template <class T>
using DecodeResult = std::expected<T, DecodeError>;

// The forward reader of one message. It views the input (never owns it) and holds a working
// copy of the budget; the root decoders decide when that copy is written back.
class Reader {
 public:
  Reader(ByteView input, const HostBudget& budget) noexcept
      : data_(input.data()), size_(input.size()), budget_(budget) {}

  std::size_t position() const noexcept { return pos_; }
  std::size_t remaining() const noexcept { return size_ - pos_; }
  bool at_end() const noexcept { return pos_ == size_; }
  // The next byte without taking it.
  std::optional<std::uint8_t> peek() const noexcept {
    if (pos_ == size_) return std::nullopt;
    return data_[pos_];
  }
  HostBudget& budget() noexcept { return budget_; }
  const HostBudget& budget() const noexcept { return budget_; }

  DecodeResult<std::uint8_t> read_u8() noexcept {
    if (pos_ == size_) return std::unexpected(DecodeError(DecodeError::UnexpectedEnd{}));
    return data_[pos_++];
  }
  DecodeResult<std::uint16_t> read_u16() noexcept;
  // The raw little-endian bit patterns; finiteness is the value reader's test.
  DecodeResult<float> read_f32() noexcept;
  DecodeResult<double> read_f64() noexcept;
  DecodeResult<std::uint32_t> read_varuint32() noexcept {
    // Most numbers on the wire are one byte.
    if (pos_ != size_ && data_[pos_] < 0x80) return data_[pos_++];
    return read_varuint32_long();
  }
  DecodeResult<std::uint64_t> read_varuint64() noexcept {
    if (pos_ != size_ && data_[pos_] < 0x80) return data_[pos_++];
    return read_varuint64_long();
  }
  DecodeResult<std::int32_t> read_varint32() noexcept;
  DecodeResult<std::int64_t> read_varint64() noexcept;
  // A text: header (length × 4 + 2), both byte counters charged, then UTF-8 checked.
  DecodeResult<std::string_view> read_string();
  // The next n bytes (n read before as a varuint32), both byte counters charged.
  DecodeResult<ByteView> read_bytes(std::uint64_t n);

  // One node of the budget; "nodes" when none is left.
  DecodeResult<void> charge_node() {
    if (budget_.nodes == 0) return std::unexpected(budget_error("nodes"));
    --budget_.nodes;
    return {};
  }
  // A value at `depth` against the depth limit (a depth equal to the limit is allowed).
  DecodeResult<void> check_depth(std::uint64_t depth) const {
    if (depth > budget_.max_depth) return std::unexpected(depth_error());
    return {};
  }
  // Content bytes: bytes first, then remaining_host_bytes (bytes keeps its reduction).
  DecodeResult<void> charge_content(std::uint64_t n) {
    if (budget_.bytes < n) return std::unexpected(budget_error("bytes"));
    budget_.bytes -= n;
    if (budget_.remaining_host_bytes < n) return std::unexpected(budget_error("remaining_host_bytes"));
    budget_.remaining_host_bytes -= n;
    return {};
  }

 private:
  DecodeResult<std::uint32_t> read_varuint32_long() noexcept;
  DecodeResult<std::uint64_t> read_varuint64_long() noexcept;
  static DecodeError budget_error(std::string_view dimension);
  DecodeError depth_error() const;

  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
  HostBudget budget_;
};

// Zigzag forms of signed integers.
constexpr std::uint32_t zigzag32(std::int32_t n) noexcept {
  return (static_cast<std::uint32_t>(n) << 1) ^ static_cast<std::uint32_t>(n >> 31);
}
constexpr std::uint64_t zigzag64(std::int64_t n) noexcept {
  return (static_cast<std::uint64_t>(n) << 1) ^ static_cast<std::uint64_t>(n >> 63);
}
constexpr std::int32_t unzigzag32(std::uint32_t u) noexcept {
  return static_cast<std::int32_t>((u >> 1) ^ (0u - (u & 1u)));
}
constexpr std::int64_t unzigzag64(std::uint64_t u) noexcept {
  return static_cast<std::int64_t>((u >> 1) ^ (0ull - (u & 1ull)));
}

// The emitters of the same forms; they append and cannot fail.
void write_varuint32(Bytes& out, std::uint32_t v);
void write_varuint64(Bytes& out, std::uint64_t v);
void write_u16(Bytes& out, std::uint16_t v);
void write_f32(Bytes& out, float v);
void write_f64(Bytes& out, double v);
// The header (byte length × 4 + 2) as a plain LEB128 varint, then the bytes.
void write_string(Bytes& out, std::string_view text);
// The length as a varuint32, then the bytes; the caller has checked the length fits.
void write_byte_string(Bytes& out, ByteView bytes);

// Lengths the reader accepts: a byte string of at most 4,294,967,295 bytes, a text whose
// header stays below 2^36.
inline constexpr std::uint64_t kMaxByteString = 0xFFFFFFFFull;
inline constexpr std::uint64_t kMaxTextBytes = ((1ull << 36) - 1 - 2) / 4;

}  // namespace velmarin::plugin::codec

template <>
struct fmt::formatter<velmarin::plugin::codec::DecodeError>
    : velmarin::base::DisplayFormatter<velmarin::plugin::codec::DecodeError> {};
