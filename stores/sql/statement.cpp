#include "stores/sql/statement.hpp"

namespace velmarin::sql {

std::string cache_key(std::string_view sql, std::span<const Value> values) {
  std::string key;
  key.reserve(sql.size() + 1 + values.size());
  key += sql;
  key += '\n';  // composed texts hold no line break, so text and letters stay apart
  for (const Value& v : values) key += type_code(v.type());
  return key;
}

Shape::Shape(const Statement& rendered)
    : sql_(rendered.sql),
      cacheable_(rendered.cacheable),
      key_(cache_key(rendered.sql, rendered.values)) {
  types_.reserve(rendered.values.size());
  for (const Value& v : rendered.values) types_.push_back(v.type());
}

}  // namespace velmarin::sql
