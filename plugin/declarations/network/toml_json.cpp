#include "plugin/declarations/network/toml_json.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>

namespace velmarin::plugin::declarations::network {
namespace {

template <class Put>
bool convert(const nlohmann::json& value, std::size_t depth, Put&& put);

std::optional<toml::table> to_table(const nlohmann::json& object, std::size_t depth) {
  toml::table table;
  for (const auto& [key, member] : object.items()) {
    if (!convert(member, depth + 1,
                 [&](auto&& v) { table.insert(key, std::forward<decltype(v)>(v)); })) {
      return std::nullopt;
    }
  }
  return table;
}

std::optional<toml::array> to_array(const nlohmann::json& list, std::size_t depth) {
  toml::array array;
  for (const auto& item : list) {
    if (!convert(item, depth + 1,
                 [&](auto&& v) { array.push_back(std::forward<decltype(v)>(v)); })) {
      return std::nullopt;
    }
  }
  return array;
}

template <class Put>
bool convert(const nlohmann::json& value, std::size_t depth, Put&& put) {
  if (depth > kMaxJsonNesting) return false;
  switch (value.type()) {
    case nlohmann::json::value_t::object: {
      auto table = to_table(value, depth);
      if (!table) return false;
      put(std::move(*table));
      return true;
    }
    case nlohmann::json::value_t::array: {
      auto array = to_array(value, depth);
      if (!array) return false;
      put(std::move(*array));
      return true;
    }
    case nlohmann::json::value_t::string:
      put(value.get<std::string>());
      return true;
    case nlohmann::json::value_t::boolean:
      put(value.get<bool>());
      return true;
    case nlohmann::json::value_t::number_integer:
      put(value.get<std::int64_t>());
      return true;
    case nlohmann::json::value_t::number_unsigned: {
      const auto u = value.get<std::uint64_t>();
      if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
      put(static_cast<std::int64_t>(u));
      return true;
    }
    case nlohmann::json::value_t::number_float:
      put(value.get<double>());
      return true;
    default:
      return false;  // null, and anything else without a TOML form
  }
}

template <class T>
std::string text_of(const T& value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

}  // namespace

std::optional<toml::table> json_to_toml_table(const nlohmann::json& value) {
  if (!value.is_object()) return std::nullopt;
  return to_table(value, 0);
}

nlohmann::json toml_to_json(const toml::node& node) {
  if (const auto* table = node.as_table()) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [key, member] : *table) out[std::string(key.str())] = toml_to_json(member);
    return out;
  }
  if (const auto* array = node.as_array()) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& item : *array) out.push_back(toml_to_json(item));
    return out;
  }
  if (const auto* s = node.as_string()) return s->get();
  if (const auto* i = node.as_integer()) return i->get();
  if (const auto* b = node.as_boolean()) return b->get();
  if (const auto* f = node.as_floating_point()) {
    return std::isfinite(f->get()) ? nlohmann::json(f->get()) : nlohmann::json(nullptr);
  }
  if (const auto* d = node.as_date()) return text_of(d->get());
  if (const auto* t = node.as_time()) return text_of(t->get());
  if (const auto* dt = node.as_date_time()) return text_of(dt->get());
  return nullptr;
}

}  // namespace velmarin::plugin::declarations::network
