#pragma once

// Reading and writing the stored words of small record enumerations, on top of each
// enumeration's declared unit-enum form: every word the form accepts reads exactly (length
// first, then byte for byte, case-sensitive); anything else fails with the unknown-variant
// error that quotes the word and lists the accepted words in declaration order.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/record/record.hpp"
#include "base/utf8.hpp"

namespace velmarin::kit::records {

template <record::HasForm E>
record::Result<E> enum_from_word(std::string_view word) {
  const auto& form = record::form_of<E>();
  if (auto value = form.parse(word)) return *value;
  return std::unexpected(record::Error::unknown_variant(word, form.accepted_names()));
}

// The same for a word that arrives as bytes; bytes that are not UTF-8 are shown repaired in
// the error text.
template <record::HasForm E>
record::Result<E> enum_from_word_bytes(std::span<const std::uint8_t> bytes) {
  const std::string_view word(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  auto result = enum_from_word<E>(word);
  if (!result && !base::is_valid_utf8(word)) {
    return std::unexpected(record::Error::unknown_variant(base::utf8_lossy(word),
                                                          record::form_of<E>().accepted_names()));
  }
  return result;
}

// The word written for a value.
template <record::HasForm E>
std::string_view enum_word(E value) {
  return record::form_of<E>().name_of(value);
}

}  // namespace velmarin::kit::records
