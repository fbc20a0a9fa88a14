#include "stores/sql/row_reader.hpp"

#include <cstring>

#include "base/utf8.hpp"

namespace velmarin::sql {
namespace {

QueryError deserialize_error(sqlite3_stmt* stmt, int i) {
  const char* name = sqlite3_column_name(stmt, i);
  QueryError e;
  e.kind = QueryError::Kind::RowRead;
  e.message = name ? "Error deserializing field '" + std::string(name) + "'"
                   : std::string("Error deserializing field");
  return e;
}

// The column holds a value of `storage_class`: NULL fails as a null, any other class as a
// value that cannot be read into the field.
std::expected<void, QueryError> expect_class(sqlite3_stmt* stmt, int i, int storage_class) {
  const int stored = sqlite3_column_type(stmt, i);
  if (stored == storage_class) return {};
  if (stored == SQLITE_NULL) return std::unexpected(QueryError::unexpected_null());
  return std::unexpected(deserialize_error(stmt, i));
}

std::expected<std::int64_t, QueryError> stored_integer(sqlite3_stmt* stmt, int i) {
  auto fits = expect_class(stmt, i, SQLITE_INTEGER);
  if (!fits) return std::unexpected(std::move(fits).error());
  return sqlite3_column_int64(stmt, i);
}

// The low bits of a stored integer, computed on unsigned values so that no conversion can
// overflow.
std::uint32_t low32(std::int64_t v) noexcept {
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(v));
}

}  // namespace

std::expected<void, QueryError> RowReader::read(int i, std::string& out) {
  auto fits = expect_class(stmt_, i, SQLITE_TEXT);
  if (!fits) return fits;
  const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
  const int size = sqlite3_column_bytes(stmt_, i);
  if (data == nullptr)
    return std::unexpected(QueryError::from_sqlite(sqlite3_db_handle(stmt_), SQLITE_NOMEM));
  const std::string_view text(data, static_cast<std::size_t>(size));
  if (!base::is_valid_utf8(text)) return std::unexpected(deserialize_error(stmt_, i));
  out.assign(text);
  return {};
}

std::expected<void, QueryError> RowReader::read(int i, std::int64_t& out) {
  auto v = stored_integer(stmt_, i);
  if (!v) return std::unexpected(std::move(v).error());
  out = *v;
  return {};
}

std::expected<void, QueryError> RowReader::read(int i, std::int32_t& out) {
  auto v = stored_integer(stmt_, i);
  if (!v) return std::unexpected(std::move(v).error());
  out = static_cast<std::int32_t>(low32(*v));  // modular since C++20
  return {};
}

std::expected<void, QueryError> RowReader::read(int i, std::int16_t& out) {
  auto v = stored_integer(stmt_, i);
  if (!v) return std::unexpected(std::move(v).error());
  out = static_cast<std::int16_t>(static_cast<std::uint16_t>(low32(*v)));
  return {};
}

std::expected<void, QueryError> RowReader::read(int i, bool& out) {
  auto v = stored_integer(stmt_, i);
  if (!v) return std::unexpected(std::move(v).error());
  out = low32(*v) != 0;
  return {};
}

std::expected<void, QueryError> RowReader::read(int i, std::vector<std::uint8_t>& out) {
  auto fits = expect_class(stmt_, i, SQLITE_BLOB);
  if (!fits) return fits;
  const void* data = sqlite3_column_blob(stmt_, i);
  const int size = sqlite3_column_bytes(stmt_, i);
  out.resize(static_cast<std::size_t>(size));
  if (size > 0) {
    if (data == nullptr)
      return std::unexpected(QueryError::from_sqlite(sqlite3_db_handle(stmt_), SQLITE_NOMEM));
    std::memcpy(out.data(), data, out.size());
  }
  return {};
}

std::expected<int, QueryError> RowReader::find(std::string_view name) const {
  for (int i = 0; i < count_; ++i) {
    const char* column = sqlite3_column_name(stmt_, i);
    if (column != nullptr && name == column) return i;
  }
  return std::unexpected(QueryError::column_not_present(name));
}

QueryError RowReader::word_error(std::string text) {
  QueryError e;
  e.kind = QueryError::Kind::RowRead;
  e.message = std::move(text);
  return e;
}

}  // namespace velmarin::sql
