#pragma once

// Codec<T>: how a value of type T is read from any source and written. The toolkit provides
// codecs for the plain types, the standard containers and every type that declares a form
// (records and enums, see record.hpp). A type with its own JSON shape (a version number, a
// date) specialises Codec next to its definition:
//
//   template <> struct velmarin::record::Codec<SemVer> {
//     static Result<void> read(Source& s, SemVer& out);
//     static WriteResult write(Writer& w, const SemVer& v);
//   };

#include <array>
#include <charconv>
#include <concepts>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/expected.hpp"
#include "base/record/content.hpp"
#include "base/record/scalars.hpp"
#include "base/record/source.hpp"
#include "base/record/writer.hpp"

namespace velmarin::record {

template <class T>
struct Codec;

template <class T>
concept Readable = requires(Source& s, T& v) {
  { Codec<T>::read(s, v) } -> std::same_as<Result<void>>;
};

// ---- plain values -------------------------------------------------------------------------

template <>
struct Codec<bool> {
  static Result<void> read(Source& s, bool& out) {
    out = VELMARIN_TRY(read_bool(s));
    return {};
  }
  static WriteResult write(Writer& w, bool v) {
    w.boolean(v);
    return {};
  }
};

template <class T>
concept Integer = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> &&
                  !std::same_as<T, char8_t> && !std::same_as<T, char16_t> &&
                  !std::same_as<T, char32_t> && !std::same_as<T, wchar_t>;

// "u8", "u16", "u32", "u64", "i8", "i16", "i32", "i64".
template <Integer T>
constexpr std::string_view integer_name() {
  constexpr bool u = std::is_unsigned_v<T>;
  switch (sizeof(T)) {
    case 1:
      return u ? "u8" : "i8";
    case 2:
      return u ? "u16" : "i16";
    case 4:
      return u ? "u32" : "i32";
    default:
      return u ? "u64" : "i64";
  }
}

template <Integer T>
struct Codec<T> {
  static Result<void> read(Source& s, T& out) {
    if constexpr (std::is_unsigned_v<T>) {
      out = static_cast<T>(
          VELMARIN_TRY(read_unsigned(s, std::numeric_limits<T>::max(), integer_name<T>())));
    } else {
      out = static_cast<T>(VELMARIN_TRY(read_signed(
          s, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), integer_name<T>())));
    }
    return {};
  }
  static WriteResult write(Writer& w, T v) {
    if constexpr (std::is_unsigned_v<T>) {
      w.unsigned_integer(v);
    } else {
      w.signed_integer(v);
    }
    return {};
  }
};

template <>
struct Codec<double> {
  static Result<void> read(Source& s, double& out) {
    out = VELMARIN_TRY(read_double(s));
    return {};
  }
  static WriteResult write(Writer& w, double v) {
    w.floating(v);
    return {};
  }
};

// A 32-bit float ("f32"): any number within its range, rounded to the nearest float; a larger
// magnitude fails with "invalid value" rather than turning into an infinity.
template <>
struct Codec<float> {
  static Result<void> read(Source& s, float& out);
  static WriteResult write(Writer& w, float v) {
    w.floating(v);
    return {};
  }
};

// A count or an index whose messages name "usize"; std::size_t is u64 here, so a field asks for
// it: field("count", &R::count).with(Usize{}).
struct Usize {
  Result<void> read(Source& s, std::size_t& out) const {
    out = VELMARIN_TRY(read_unsigned(s, std::numeric_limits<std::size_t>::max(), "usize"));
    return {};
  }
  WriteResult write(Writer& w, std::size_t v) const {
    w.unsigned_integer(v);
    return {};
  }
};

template <>
struct Codec<std::string> {
  static Result<void> read(Source& s, std::string& out) { return read_string(s, out); }
  static WriteResult write(Writer& w, const std::string& v) {
    w.string(v);
    return {};
  }
};

// One Unicode scalar value, as a one-character string ("a character").
template <>
struct Codec<char32_t> {
  static Result<void> read(Source& s, char32_t& out);
  static WriteResult write(Writer& w, char32_t v);
};

// A unit value: null (a buffered value also accepts an empty object).
template <>
struct Codec<std::monostate> {
  static Result<void> read(Source& s, std::monostate&) { return s.read_unit(); }
  static WriteResult write(Writer& w, std::monostate) {
    w.null();
    return {};
  }
};

// A file-system path as its text ("path string"). Writing a path that is not valid UTF-8
// fails with "path contains invalid UTF-8 characters".
template <>
struct Codec<std::filesystem::path> {
  static Result<void> read(Source& s, std::filesystem::path& out);
  static WriteResult write(Writer& w, const std::filesystem::path& v);
};

// Any JSON value, kept as it came (buffered order; a value tree gives its keys sorted).
template <>
struct Codec<Content> {
  static Result<void> read(Source& s, Content& out) {
    out = VELMARIN_TRY(s.capture());
    return {};
  }
  static WriteResult write(Writer& w, const Content& v);
};

template <>
struct Codec<nlohmann::ordered_json> {
  static Result<void> read(Source& s, nlohmann::ordered_json& out) {
    out = to_ordered_json(VELMARIN_TRY(s.capture()));
    return {};
  }
  static WriteResult write(Writer& w, const nlohmann::ordered_json& v);
};

template <>
struct Codec<nlohmann::json> {
  static Result<void> read(Source& s, nlohmann::json& out) {
    out = to_json(VELMARIN_TRY(s.capture()));
    return {};
  }
  static WriteResult write(Writer& w, const nlohmann::json& v);
};

// ---- containers ---------------------------------------------------------------------------

// Optional value: null gives no value; written as null (a record may leave the key out).
template <class T>
struct Codec<std::optional<T>> {
  static Result<void> read(Source& s, std::optional<T>& out) {
    if (VELMARIN_TRY(s.peek()) == Token::null) {
      VELMARIN_TRY(s.take_null());
      out.reset();
      return {};
    }
    return Codec<T>::read(s, out.emplace());
  }
  static WriteResult write(Writer& w, const std::optional<T>& v) {
    if (!v) {
      w.null();
      return {};
    }
    return Codec<T>::write(w, *v);
  }
};

namespace detail {

// Reads every element of an array ("a sequence") through `add`.
template <class Add>
Result<void> read_sequence(Source& s, Add&& add) {
  if (VELMARIN_TRY(s.peek()) != Token::array) return std::unexpected(s.invalid_type("a sequence"));
  VELMARIN_TRY(s.begin_array());
  for (;;) {
    auto more = s.next_element();
    if (!more) return std::unexpected(std::move(more.error()));
    if (!*more) break;
    if (auto r = add(); !r) return std::unexpected(s.close_and_locate(std::move(r.error())));
  }
  return s.end_array();
}

template <class Range>
WriteResult write_sequence(Writer& w, const Range& items) {
  using T = std::remove_cvref_t<decltype(*std::begin(items))>;
  w.begin_array();
  for (const auto& item : items) VELMARIN_TRY(Codec<T>::write(w, item));
  w.end_array();
  return {};
}

// Object keys of maps: text, or integers written as their decimal text.
template <class K>
struct MapKey;

template <>
struct MapKey<std::string> {
  static Result<std::string> read(std::string_view key) { return std::string(key); }
  static std::string text(const std::string& key) { return key; }
};

template <Integer K>
struct MapKey<K> {
  static Result<K> read(std::string_view key) {
    K v{};
    const auto r = std::from_chars(key.data(), key.data() + key.size(), v);
    if (r.ec != std::errc() || r.ptr != key.data() + key.size() || key.empty() ||
        (key.size() > 1 && key[0] == '0') || key[0] == '+')
      return std::unexpected(Error::invalid_type(Found::string(key), integer_name<K>()));
    return v;
  }
  static std::string text(K key) { return std::to_string(key); }
};

template <class Map>
Result<void> read_map(Source& s, Map& out) {
  using K = typename Map::key_type;
  using V = typename Map::mapped_type;
  if (VELMARIN_TRY(s.peek()) != Token::object) return std::unexpected(s.invalid_type("a map"));
  VELMARIN_TRY(s.begin_object());
  out.clear();
  for (;;) {
    auto key = s.next_key();
    if (!key) return std::unexpected(std::move(key.error()));
    if (!*key) break;
    auto k = MapKey<K>::read(**key);
    if (!k) return std::unexpected(s.close_and_locate(std::move(k.error())));
    V v{};
    if (auto r = Codec<V>::read(s, v); !r)
      return std::unexpected(s.close_and_locate(std::move(r.error())));
    // A key given twice keeps the later value.
    out.insert_or_assign(std::move(*k), std::move(v));
  }
  return s.end_object();
}

template <class Map>
WriteResult write_map(Writer& w, const Map& map) {
  using K = typename Map::key_type;
  using V = typename Map::mapped_type;
  w.begin_object();
  for (const auto& [k, v] : map) {
    w.key(MapKey<K>::text(k));
    VELMARIN_TRY(Codec<V>::write(w, v));
  }
  w.end_object();
  return {};
}

}  // namespace detail

template <class T, class A>
struct Codec<std::vector<T, A>> {
  static Result<void> read(Source& s, std::vector<T, A>& out) {
    out.clear();
    return detail::read_sequence(s, [&] { return Codec<T>::read(s, out.emplace_back()); });
  }
  static WriteResult write(Writer& w, const std::vector<T, A>& v) {
    return detail::write_sequence(w, v);
  }
};

// Bytes: an array of numbers 0..255, read and written on a fast path.
template <>
struct Codec<std::vector<std::uint8_t>> {
  static Result<void> read(Source& s, std::vector<std::uint8_t>& out) { return s.read_bytes(out); }
  static WriteResult write(Writer& w, const std::vector<std::uint8_t>& v) {
    w.byte_array(v);
    return {};
  }
};

// Fixed length: "an array of length N"; a longer array fails with the path's text.
template <class T, std::size_t N>
struct Codec<std::array<T, N>> {
  static Result<void> read(Source& s, std::array<T, N>& out) {
    const auto expected = "an array of length " + std::to_string(N);
    if (VELMARIN_TRY(s.peek()) != Token::array) return std::unexpected(s.invalid_type(expected));
    VELMARIN_TRY(s.begin_array());
    for (std::size_t i = 0; i < N; ++i) {
      auto more = s.next_element();
      if (!more) return std::unexpected(std::move(more.error()));
      if (!*more) return std::unexpected(s.close_and_locate(Error::invalid_length(i, expected)));
      if (auto r = Codec<T>::read(s, out[i]); !r)
        return std::unexpected(s.close_and_locate(std::move(r.error())));
    }
    return s.end_array();
  }
  static WriteResult write(Writer& w, const std::array<T, N>& v) {
    if constexpr (std::is_same_v<T, std::uint8_t>) {
      w.byte_array(v);
      return {};
    } else {
      return detail::write_sequence(w, v);
    }
  }
};

// A pair: "a tuple of size 2".
template <class A, class B>
struct Codec<std::pair<A, B>> {
  static Result<void> read(Source& s, std::pair<A, B>& out) {
    constexpr std::string_view expected = "a tuple of size 2";
    if (VELMARIN_TRY(s.peek()) != Token::array) return std::unexpected(s.invalid_type(expected));
    VELMARIN_TRY(s.begin_array());
    auto r = [&]() -> Result<void> {
      if (!VELMARIN_TRY(s.next_element()))
        return std::unexpected(Error::invalid_length(0, expected));
      VELMARIN_TRY(Codec<A>::read(s, out.first));
      if (!VELMARIN_TRY(s.next_element()))
        return std::unexpected(Error::invalid_length(1, expected));
      return Codec<B>::read(s, out.second);
    }();
    if (!r) return std::unexpected(s.close_and_locate(std::move(r.error())));
    return s.end_array();
  }
  static WriteResult write(Writer& w, const std::pair<A, B>& v) {
    w.begin_array();
    VELMARIN_TRY(Codec<A>::write(w, v.first));
    VELMARIN_TRY(Codec<B>::write(w, v.second));
    w.end_array();
    return {};
  }
};

// Sets: an array; a repeated element counts once.
template <class T, class C, class A>
struct Codec<std::set<T, C, A>> {
  static Result<void> read(Source& s, std::set<T, C, A>& out) {
    out.clear();
    return detail::read_sequence(s, [&]() -> Result<void> {
      T v{};
      VELMARIN_TRY(Codec<T>::read(s, v));
      out.insert(std::move(v));
      return {};
    });
  }
  static WriteResult write(Writer& w, const std::set<T, C, A>& v) {
    return detail::write_sequence(w, v);
  }
};

template <class T, class H, class E, class A>
struct Codec<std::unordered_set<T, H, E, A>> {
  static Result<void> read(Source& s, std::unordered_set<T, H, E, A>& out) {
    out.clear();
    return detail::read_sequence(s, [&]() -> Result<void> {
      T v{};
      VELMARIN_TRY(Codec<T>::read(s, v));
      out.insert(std::move(v));
      return {};
    });
  }
  static WriteResult write(Writer& w, const std::unordered_set<T, H, E, A>& v) {
    return detail::write_sequence(w, v);
  }
};

// Maps: an object ("a map"); a key given twice keeps the later value. std::map writes its keys
// in ascending order (integer keys in numeric order).
template <class K, class V, class C, class A>
struct Codec<std::map<K, V, C, A>> {
  static Result<void> read(Source& s, std::map<K, V, C, A>& out) {
    return detail::read_map(s, out);
  }
  static WriteResult write(Writer& w, const std::map<K, V, C, A>& v) {
    return detail::write_map(w, v);
  }
};

template <class K, class V, class H, class E, class A>
struct Codec<std::unordered_map<K, V, H, E, A>> {
  static Result<void> read(Source& s, std::unordered_map<K, V, H, E, A>& out) {
    return detail::read_map(s, out);
  }
  static WriteResult write(Writer& w, const std::unordered_map<K, V, H, E, A>& v) {
    return detail::write_map(w, v);
  }
};

}  // namespace velmarin::record
