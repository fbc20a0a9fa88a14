#include "plugin/core/payload.hpp"

#include <algorithm>
#include <array>
#include <atomic>

#include <fmt/format.h>

#include "base/utf8.hpp"
#include "plugin/core/uti.hpp"

namespace velmarin::plugin {
namespace {

constexpr std::size_t kPreviewChars = 8192;
constexpr std::size_t kPreviewHexBytes = 64;

std::string_view as_chars(const InlineBytes& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

Failure plain(ErrorCode code, std::string message) { return Failure(code, std::move(message)); }

std::string_view trimmed(std::string_view s) {
  const auto blank = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
  };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

std::string hash_text(const ContentHash& hash) {
  if (const auto* computed = std::get_if<ComputedHash>(&hash)) return computed->hex;
  return "(none)";
}

// The first n code points of valid UTF-8 text.
std::string_view first_chars(std::string_view text, std::size_t n, bool& cut) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (count == n) {
      cut = true;
      return text.substr(0, i);
    }
    ++count;
  }
  cut = false;
  return text;
}

}  // namespace

std::expected<nlohmann::json, Failure> TypedData::to_json() const {
  const auto* bytes = inline_bytes();
  if (!bytes) {
    return std::unexpected(
        plain(ErrorCode::InvalidInput, "cannot deserialize JSON from blob; read the blob first"));
  }
  auto content = record::read_text<record::Content>(as_chars(*bytes));
  if (!content) {
    return std::unexpected(plain(ErrorCode::DeserializationFailed, content.error().to_string()));
  }
  return record::to_json(*content);
}

namespace payload {

PreviewTarget preview_target(const PayloadItem& item) {
  static constexpr std::array<std::string_view, 5> kKeys = {"preview_url", "url", "uri",
                                                            "file_path", "path"};
  for (std::size_t i = 0; i < kKeys.size(); ++i) {
    auto it = item.metadata.find(kKeys[i]);
    if (it == item.metadata.end() || !it->second.is_string()) continue;
    const auto text = trimmed(it->second.get_ref<const std::string&>());
    if (text.empty()) continue;
    if (i < 3) return PreviewUrl{std::string(text)};
    return PreviewPath{std::string(text)};
  }
  return NoPreview{};
}

std::string describe(const PayloadItem& item) {
  const std::string head =
      fmt::format("<p><strong>id:</strong> {}</p><p><strong>uti:</strong> {}</p>",
                  html_escape(item.id), html_escape(uti::record_or_data(item.data.uti).identifier));
  if (const auto* blob = item.data.blob()) {
    return head + fmt::format(
                      "<p><strong>blob id:</strong> {}</p><p><strong>blob size:</strong> {} "
                      "bytes</p><p><strong>blob name:</strong> {}</p><p><strong>blake3:</strong> "
                      "{}</p>",
                      html_escape(blob->id), blob->size,
                      html_escape(blob->name ? *blob->name : std::string("(none)")),
                      html_escape(hash_text(blob->hash)));
  }
  const auto text = as_chars(*item.data.inline_bytes());
  std::string out = head + fmt::format("<p><strong>bytes:</strong> {}</p>", text.size());
  if (base::is_valid_utf8(text)) {
    bool cut = false;
    std::string shown(first_chars(text, kPreviewChars, cut));
    if (cut) shown += "\n\n...[truncated]";
    return out + "<pre>" + html_escape(shown) + "</pre>";
  }
  std::string hex;
  for (std::size_t i = 0; i < std::min(text.size(), kPreviewHexBytes); ++i) {
    if (i) hex.push_back(' ');
    hex += fmt::format("{:02x}", static_cast<unsigned char>(text[i]));
  }
  if (text.size() > kPreviewHexBytes) hex += " ...";
  return out + "<p>Binary payload preview (first 64 bytes, hex):</p><pre>" + hex + "</pre>";
}

std::expected<std::string_view, Failure> as_text(const TypedData& data) {
  const auto* bytes = data.inline_bytes();
  if (!bytes) {
    return std::unexpected(plain(ErrorCode::InvalidInput,
                                 "as_text() requires inline data; read blob-backed data via "
                                 "InputData::text() or a streaming reader"));
  }
  if (!base::is_valid_utf8(as_chars(*bytes))) {
    return std::unexpected(plain(ErrorCode::InvalidInput, "data bytes are not valid UTF-8"));
  }
  return as_chars(*bytes);
}

std::expected<std::string, Failure> into_text(TypedData data) {
  if (!data.inline_bytes()) {
    return std::unexpected(plain(ErrorCode::InvalidInput,
                                 "into_text() requires inline data; blob-backed data must be "
                                 "read via a streaming reader"));
  }
  auto text = as_text(data);
  if (!text) return std::unexpected(std::move(text.error()));
  return std::string(*text);
}

std::expected<InlineBytes, Failure> into_bytes(TypedData data) {
  auto* bytes = std::get_if<InlineBytes>(&data.content);
  if (!bytes) {
    return std::unexpected(plain(ErrorCode::InvalidInput,
                                 "into_bytes() requires inline data; blob-backed data must be "
                                 "read via a streaming reader"));
  }
  return std::move(*bytes);
}

std::expected<const InlineBytes*, Failure> image_bytes(const TypedData& data) {
  if (!uti::conforms_to(data.uti, "public.image")) {
    return std::unexpected(
        plain(ErrorCode::InvalidInput, fmt::format("expected image data, got UTI '{}'", data.uti)));
  }
  const auto* bytes = data.inline_bytes();
  if (!bytes) {
    return std::unexpected(plain(ErrorCode::InvalidInput,
                                 "as_bytes() requires inline data; use bytes() reader or "
                                 "into_bytes() for blob-backed data"));
  }
  return bytes;
}

}  // namespace payload

std::string payload::next_part_id() {
  // One counter for every maker of parts, so ids never repeat within the process.
  static std::atomic<std::uint64_t> next{0};
  return fmt::format("p-{:016x}", next.fetch_add(1, std::memory_order_seq_cst));
}

InputData InputData::make(TypedData data) {
  return InputData{payload::next_part_id(), std::move(data)};
}

std::string html_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '"':
        out += "&quot;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '\'':
        out += "&#39;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

std::string percent_encode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '.' || c == '_' || c == '~';
    if (keep) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0xF]);
    }
  }
  return out;
}

bool BlobSpillPolicy::should_spill(std::uint64_t size, std::optional<std::string_view> uti) const {
  if (size < min_bytes) return false;
  if (uti && std::any_of(uti_prefixes.begin(), uti_prefixes.end(),
                         [&](const std::string& p) { return uti->starts_with(p); })) {
    return true;
  }
  return size > max_inline_bytes;
}

}  // namespace velmarin::plugin
