#include "velmarin-kit/src/db/statements/source_ids.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cstdint>

#include "base/utf8.hpp"
#include "third_party/blake3/blake3_hash.hpp"

namespace velmarin::kit::db {
namespace {

// Far beyond any number or address; keeps the UTF-16 form within ICU's 32-bit lengths even
// after lower-casing expands it.
constexpr std::size_t kMaxSenderTextBytes = std::size_t{1} << 28;

bool is_trimmed_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// Length of the UTF-8 sequence that starts with `lead` (the text is known to be valid).
std::size_t sequence_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

char32_t decode_at(std::string_view s, std::size_t i, std::size_t len) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
  switch (len) {
    case 1:
      return b(0);
    case 2:
      return ((b(0) & 0x1Fu) << 6) | (b(1) & 0x3Fu);
    case 3:
      return ((b(0) & 0x0Fu) << 12) | ((b(1) & 0x3Fu) << 6) | (b(2) & 0x3Fu);
    default:
      return ((b(0) & 0x07u) << 18) | ((b(1) & 0x3Fu) << 12) | ((b(2) & 0x3Fu) << 6) |
             (b(3) & 0x3Fu);
  }
}

std::string_view trim_spaces(std::string_view s) {
  std::size_t begin = 0;
  while (begin < s.size()) {
    const std::size_t len = sequence_length(static_cast<unsigned char>(s[begin]));
    if (!is_trimmed_space(decode_at(s, begin, len))) break;
    begin += len;
  }
  std::size_t end = s.size();
  while (end > begin) {
    std::size_t start = end - 1;
    while (start > begin && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
    if (!is_trimmed_space(decode_at(s, start, end - start))) break;
    end = start;
  }
  return s.substr(begin, end - begin);
}

std::expected<std::string, QueryError> hashed_sender(std::string_view prefix,
                                                     std::string_view text) {
  auto normalized = normalize_sender_text(text);
  if (!normalized) return std::unexpected(std::move(normalized).error());
  blake3::Hasher hasher;
  hasher.update(prefix).update(*normalized);
  return blake3::to_hex(hasher.finalize());
}

}  // namespace

QueryError not_utf8_error(std::string_view what) {
  QueryError e;
  e.kind = QueryError::Kind::QueryBuild;
  e.message = std::string(what) + " is not valid UTF-8";
  return e;
}

std::string site_id(const ClipSite& site) { return blake3::to_hex(blake3::hash(site.url)); }

std::expected<std::string, QueryError> normalize_sender_text(std::string_view text) {
  if (!base::is_valid_utf8(text)) return std::unexpected(not_utf8_error("sender text"));
  if (text.size() > kMaxSenderTextBytes) {
    QueryError e;
    e.kind = QueryError::Kind::QueryBuild;
    e.message = "sender text is too long";
    return std::unexpected(std::move(e));
  }
  const std::string_view trimmed = trim_spaces(text);
  icu::UnicodeString wide = icu::UnicodeString::fromUTF8(
      icu::StringPiece(trimmed.data(), static_cast<std::int32_t>(trimmed.size())));
  wide.toLower(icu::Locale::getRoot());
  std::string out;
  wide.toUTF8String(out);
  return out;
}

std::expected<std::string, QueryError> sms_sender_id(std::string_view phone) {
  return hashed_sender("sms:", phone);
}

std::expected<std::string, QueryError> email_sender_id(std::string_view email) {
  return hashed_sender("email:", email);
}

std::expected<std::string, QueryError> sender_id(const ClipSender& sender) {
  if (const auto* sms = std::get_if<ClipSmsSender>(&sender)) return sms_sender_id(sms->phone);
  return email_sender_id(std::get<ClipEmailSender>(sender).email);
}

const std::string& clip_app_identifier(const ClipApp& app) {
  return std::visit([](const auto& a) -> const std::string& { return a.identifier; }, app);
}

}  // namespace velmarin::kit::db
