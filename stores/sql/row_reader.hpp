#pragma once

// Reading result rows into records. Field i of a record is read from column i, by the C++ type
// of the field:
//
//   std::string                    text (must be UTF-8)
//   std::int64_t                   64-bit integer
//   std::int32_t / std::int16_t    the low 32 / 16 bits of the stored integer
//   bool                           true when the low 32 bits are not 0
//   std::vector<std::uint8_t>      bytes
//   std::optional<any of these>    NULL reads as absent
//   an enum with a WordColumn      a word in a text column, parsed by WordColumn<T>::parse
//
// A NULL in a field that is not optional fails with "Unexpected null for non-null column", a
// missing column with "Unexpected end of row", text that is not UTF-8 or a value of another
// storage class (text in an integer column, say) with "Error deserializing field '<column>'".
//
// A record type declares its fields in select-list order with a static function:
//
//   struct ClipDeviceRow {
//     std::string id, name;
//     static constexpr auto fields() { return std::tuple{&ClipDeviceRow::id, &ClipDeviceRow::name};
//     }
//   };
//
// or, for raw statements whose columns are read by name, `named_fields()` returning a tuple of
// sql::named("alias", &Row::member). Scalars, std::pair and std::tuple read without declaring.

#include <sqlite3.h>

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "stores/database/query_error.hpp"

namespace velmarin::sql {

using database::QueryError;

// Specialise for a type stored as a word:
//   template <> struct WordColumn<Kind> {
//     static std::expected<Kind, std::string> parse(std::string_view word);
//   };
// A word that parse() refuses fails the row with parse()'s own error text.
template <class T>
struct WordColumn;

template <class T>
concept StoredAsWord = requires(std::string_view w) {
  { WordColumn<T>::parse(w) } -> std::same_as<std::expected<T, std::string>>;
};

template <class Row, class Member>
struct NamedField {
  std::string_view name;
  Member Row::*member;
};
template <class Row, class Member>
constexpr NamedField<Row, Member> named(std::string_view name, Member Row::*member) {
  return {name, member};
}

class RowReader {
 public:
  explicit RowReader(sqlite3_stmt* stmt) noexcept
      : stmt_(stmt), count_(sqlite3_column_count(stmt)) {}

  // Reads the next column of the row into `out`.
  template <class T>
  std::expected<void, QueryError> next(T& out) {
    if (next_ >= count_) return std::unexpected(QueryError::unexpected_end_of_row());
    return read(next_++, out);
  }

  // Reads the column called `name` into `out`.
  template <class T>
  std::expected<void, QueryError> named(std::string_view name, T& out) {
    auto index = find(name);
    if (!index) return std::unexpected(std::move(index).error());
    return read(*index, out);
  }

  // Non-null scalars.
  std::expected<void, QueryError> read(int i, std::string& out);
  std::expected<void, QueryError> read(int i, std::int64_t& out);
  std::expected<void, QueryError> read(int i, std::int32_t& out);
  std::expected<void, QueryError> read(int i, std::int16_t& out);
  std::expected<void, QueryError> read(int i, bool& out);
  std::expected<void, QueryError> read(int i, std::vector<std::uint8_t>& out);

  template <class T>
  std::expected<void, QueryError> read(int i, std::optional<T>& out) {
    if (is_null(i)) {
      out.reset();
      return {};
    }
    T value{};
    auto r = read(i, value);
    if (!r) return r;
    out = std::move(value);
    return {};
  }

  template <StoredAsWord T>
  std::expected<void, QueryError> read(int i, T& out) {
    std::string word;
    auto r = read(i, word);
    if (!r) return r;
    auto parsed = WordColumn<T>::parse(word);
    if (!parsed) return std::unexpected(word_error(std::move(parsed).error()));
    out = std::move(*parsed);
    return {};
  }

 private:
  bool is_null(int i) const noexcept { return sqlite3_column_type(stmt_, i) == SQLITE_NULL; }
  std::expected<int, QueryError> find(std::string_view name) const;
  static QueryError word_error(std::string text);

  sqlite3_stmt* stmt_;
  int count_;
  int next_ = 0;
};

namespace detail {

template <class T>
concept HasFields = requires {
  T::fields();
};
template <class T>
concept HasNamedFields = requires {
  T::named_fields();
};

template <class T>
inline constexpr bool is_tuple_like = false;
template <class... Ts>
inline constexpr bool is_tuple_like<std::tuple<Ts...>> = true;
template <class A, class B>
inline constexpr bool is_tuple_like<std::pair<A, B>> = true;

}  // namespace detail

// One record from the reader's current row.
template <class Row>
std::expected<Row, QueryError> read_row(RowReader& reader) {
  Row row{};
  std::expected<void, QueryError> status;
  auto step = [&](auto& field) {
    if (status) status = reader.next(field);
  };
  if constexpr (detail::HasFields<Row>) {
    std::apply([&](auto... member) { (step(row.*member), ...); }, Row::fields());
  } else if constexpr (detail::HasNamedFields<Row>) {
    std::apply(
        [&](auto... field) {
          ((status ? void(status = reader.named(field.name, row.*(field.member))) : void()), ...);
        },
        Row::named_fields());
  } else if constexpr (detail::is_tuple_like<Row>) {
    std::apply([&](auto&... element) { (step(element), ...); }, row);
  } else {
    step(row);
  }
  if (!status) return std::unexpected(std::move(status).error());
  return row;
}

}  // namespace velmarin::sql
