#pragma once

// A buffered JSON value: what a reader holds in full before it can decide how to read it
// (internally tagged and untagged forms, tolerant settings values). Unlike a parsed value tree,
// an object keeps its keys in text order and may hold a key twice, and numbers keep the kind
// they were read as (u64, i64 or f64).

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace velmarin::record {

class Content {
 public:
  struct Entry;
  using Seq = std::vector<Content>;
  using Map = std::vector<Entry>;

  enum class Kind : std::uint8_t { null, boolean, u64, i64, f64, string, seq, map };

  Content() = default;
  static Content boolean(bool v) { return Content(Value(std::in_place_index<1>, v)); }
  static Content u64(std::uint64_t v) { return Content(Value(std::in_place_index<2>, v)); }
  static Content i64(std::int64_t v) { return Content(Value(std::in_place_index<3>, v)); }
  static Content f64(double v) { return Content(Value(std::in_place_index<4>, v)); }
  static Content string(std::string v) {
    return Content(Value(std::in_place_index<5>, std::move(v)));
  }
  static Content seq(Seq v) { return Content(Value(std::in_place_index<6>, std::move(v))); }
  static Content map(Map v) { return Content(Value(std::in_place_index<7>, std::move(v))); }

  Kind kind() const noexcept { return static_cast<Kind>(value_.index()); }
  bool is_null() const noexcept { return kind() == Kind::null; }

  // Accessors; each requires the matching kind.
  bool as_bool() const { return std::get<1>(value_); }
  std::uint64_t as_u64() const { return std::get<2>(value_); }
  std::int64_t as_i64() const { return std::get<3>(value_); }
  double as_f64() const { return std::get<4>(value_); }
  const std::string& as_string() const { return std::get<5>(value_); }
  std::string& as_string() { return std::get<5>(value_); }
  const Seq& as_seq() const { return std::get<6>(value_); }
  Seq& as_seq() { return std::get<6>(value_); }
  const Map& as_map() const { return std::get<7>(value_); }
  Map& as_map() { return std::get<7>(value_); }

  friend bool operator==(const Content&, const Content&);

 private:
  using Value = std::variant<std::monostate, bool, std::uint64_t, std::int64_t, double, std::string,
                             Seq, Map>;
  explicit Content(Value v) : value_(std::move(v)) {}

  Value value_;
};

struct Content::Entry {
  std::string key;
  Content value;
  friend bool operator==(const Entry&, const Entry&) = default;
};

// Conversions to and from nlohmann values. A value tree gives its keys in sorted order; an
// ordered value keeps the buffered order, and a repeated key keeps its first place and its
// last value.
Content content_from_json(const nlohmann::json& value);
Content content_from_json(const nlohmann::ordered_json& value);
nlohmann::ordered_json to_ordered_json(const Content& value);
nlohmann::json to_json(const Content& value);

}  // namespace velmarin::record
