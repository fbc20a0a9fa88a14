#pragma once

// Keys of the source rows in "clips.db". An application is keyed by its `identifier` and a
// device by its `id`; a site and a sender by a BLAKE3 hash (64 lower-case hex digits), the
// sender's over "sms:" or "email:" and its trimmed, lower-cased number or address, so that
// "Bob@Example.com " and "bob@example.com" are one sender.

#include <expected>
#include <string>
#include <string_view>

#include "stores/database/query_error.hpp"
#include "velmarin-kit/src/db/statements/clip_source.hpp"

namespace velmarin::kit::db {

using database::QueryError;

// BLAKE3 of the URL's bytes, unnormalised: URLs differing in case or a trailing "/" differ.
std::string site_id(const ClipSite& site);

// Strips Unicode white space (U+0009-U+000D, U+0020, U+0085, U+00A0, U+1680, U+2000-U+200A,
// U+2028, U+2029, U+202F, U+205F, U+3000) at both ends, then applies the full lower-case
// mapping of the root locale. Text that is not UTF-8 is refused: it cannot be normalised.
std::expected<std::string, QueryError> normalize_sender_text(std::string_view text);

std::expected<std::string, QueryError> sms_sender_id(std::string_view phone);
std::expected<std::string, QueryError> email_sender_id(std::string_view email);
std::expected<std::string, QueryError> sender_id(const ClipSender& sender);

// The refusal used for any text that is not UTF-8 before it reaches a statement.
QueryError not_utf8_error(std::string_view what);

}  // namespace velmarin::kit::db
