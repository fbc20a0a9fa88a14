#pragma once

// Reading rows that are converted into records with rules of their own. A stored row that
// breaks a rule fails its read as a row-reading error that carries the rule's message alone.

#include <expected>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "stores/database/connection.hpp"
#include "stores/database/query_error.hpp"
#include "stores/sql/execute.hpp"

namespace velmarin::collections {

inline database::QueryError row_conversion_error(std::string message) {
  database::QueryError e;
  e.kind = database::QueryError::Kind::RowRead;
  e.message = std::move(message);
  return e;
}

// Reads every row of the statement first, then converts them in order; the first failure of
// either ends the read and nothing is returned with it.
template <class Row, class Convert>
auto load_converted(database::Connection& conn, const sql::Shape& shape, Convert convert)
    -> std::expected<std::vector<typename std::invoke_result_t<Convert, Row>::value_type>,
                     database::QueryError> {
  using Record = typename std::invoke_result_t<Convert, Row>::value_type;
  auto rows = sql::fetch_all<Row>(conn, shape);
  if (!rows) return std::unexpected(std::move(rows).error());
  std::vector<Record> records;
  records.reserve(rows->size());
  for (auto& row : *rows) {
    auto record = convert(std::move(row));
    if (!record) return std::unexpected(std::move(record).error());
    records.push_back(std::move(*record));
  }
  return records;
}

}  // namespace velmarin::collections
