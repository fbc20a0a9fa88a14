#include "clipboard/chromium-pickle/pickle.hpp"

#include "base/record/code_point.hpp"

namespace velmarin::chromium_pickle {
namespace {

std::uint32_t u32_at(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

std::expected<std::string, PickleError> read_string(std::span<const std::uint8_t> payload, std::size_t& cursor) {
  const std::uint64_t size = payload.size();
  if (cursor + 4 > size) return std::unexpected(PickleError::OutOfBounds);
  const std::uint64_t units = u32_at(payload, cursor);
  if (cursor + 4 + 2 * units > size) return std::unexpected(PickleError::OutOfBounds);
  std::string out;
  const std::size_t start = cursor + 4;
  for (std::uint64_t i = 0; i < units; ++i) {
    char32_t c = payload[start + 2 * i] | payload[start + 2 * i + 1] << 8;
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units) {
      const char32_t low = payload[start + 2 * i + 2] | payload[start + 2 * i + 3] << 8;
      if (low < 0xDC00 || low > 0xDFFF) return std::unexpected(PickleError::InvalidUtf16);
      c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      return std::unexpected(PickleError::InvalidUtf16);
    }
    record::append_utf8(out, c);
  }
  cursor = start + 2 * units + (units % 2 == 1 ? 2 : 0);
  return out;
}

}  // namespace

std::string_view to_string(PickleError e) {
  switch (e) {
    case PickleError::TooShort: return "TooShort";
    case PickleError::BadPayloadSize: return "BadPayloadSize";
    case PickleError::PayloadTooShort: return "PayloadTooShort";
    case PickleError::OutOfBounds: return "OutOfBounds";
    case PickleError::InvalidUtf16: return "InvalidUtf16";
  }
  return "";
}

std::expected<std::unordered_map<std::string, std::string>, PickleError> read_custom_data(
    std::span<const std::uint8_t> buffer) {
  if (buffer.size() < 4) return std::unexpected(PickleError::TooShort);
  const std::uint64_t payload_size = u32_at(buffer, 0);
  if (payload_size > buffer.size()) return std::unexpected(PickleError::BadPayloadSize);
  const std::uint64_t header = buffer.size() - payload_size;
  if (header < 4 || header % 4 != 0) return std::unexpected(PickleError::BadPayloadSize);
  if (payload_size < 4) return std::unexpected(PickleError::PayloadTooShort);
  const auto payload = buffer.subspan(header);
  const std::uint64_t count = u32_at(payload, 0);
  std::unordered_map<std::string, std::string> out;
  // The declared count is not trusted: a pair takes at least eight bytes.
  out.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(count, payload_size / 8)));
  std::size_t cursor = 4;
  for (std::uint64_t i = 0; i < count; ++i) {
    auto type = read_string(payload, cursor);
    if (!type) return std::unexpected(type.error());
    auto data = read_string(payload, cursor);
    if (!data) return std::unexpected(data.error());
    out.insert_or_assign(std::move(*type), std::move(*data));
  }
  return out;
}

}  // namespace velmarin::chromium_pickle
