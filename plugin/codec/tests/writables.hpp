#pragma once

// Small producers for writer tests: each drives the encoder with one operation sequence and
// carries the JSON form a json layout would take.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/expected.hpp"
#include "plugin/codec/encode.hpp"

namespace velmarin::plugin::codec::testing {

struct Fn final : Writable {
  std::function<EncodeResult(Encoder&)> run;
  nlohmann::json json;

  template <class F>
  Fn(F f, nlohmann::json j) : run(std::move(f)), json(std::move(j)) {}

  EncodeResult write(Encoder& e) const override { return run(e); }
  std::expected<nlohmann::json, EncodeError> to_json() const override { return json; }
};

inline Fn i32(std::int32_t v) {
  return {[v](Encoder& e) { return e.write_i32(v); }, v};
}
inline Fn u64(std::uint64_t v) {
  return {[v](Encoder& e) { return e.write_u64(v); }, v};
}
inline Fn f64(double v) {
  return {[v](Encoder& e) { return e.write_f64(v); }, v};
}
inline Fn boolean(bool v) {
  return {[v](Encoder& e) { return e.write_bool(v); }, v};
}
inline Fn str(std::string s) {
  return {[s](Encoder& e) { return e.write_str(s); }, s};
}
inline Fn unit_name(std::string name) {
  return {[name](Encoder& e) { return e.write_unit_variant(name); }, name};
}
inline Fn unit() {
  return {[](Encoder& e) { return e.write_unit(); }, nullptr};
}
inline Fn none() {
  return {[](Encoder& e) { return e.write_none(); }, nullptr};
}
inline Fn some(Fn inner) {
  auto json = inner.json;
  return {[inner = std::move(inner)](Encoder& e) { return e.write_some(inner); }, std::move(json)};
}
inline Fn seq(std::vector<Fn> items, std::optional<std::uint64_t> count = std::nullopt) {
  nlohmann::json json = nlohmann::json::array();
  for (const auto& i : items) json.push_back(i.json);
  return {[items = std::move(items), count](Encoder& e) -> EncodeResult {
            ListWriter list = VELMARIN_TRY(e.begin_list(count ? count : items.size()));
            for (const auto& i : items) VELMARIN_TRY(list.element(i));
            return list.end();
          },
          std::move(json)};
}
inline Fn tuple(std::vector<Fn> items) {
  return {[items = std::move(items)](Encoder& e) -> EncodeResult {
            StructWriter t = VELMARIN_TRY(e.begin_tuple(items.size()));
            for (const auto& i : items) VELMARIN_TRY(t.element(i));
            return t.end();
          },
          nullptr};
}
// Entries through begin_map: a map, a named struct's fields, or one enum entry.
inline Fn entries(std::vector<std::pair<std::string, Fn>> items) {
  nlohmann::json json = nlohmann::json::object();
  for (const auto& [k, v] : items) json[k] = v.json;
  return {[items = std::move(items)](Encoder& e) -> EncodeResult {
            EntryWriter m = VELMARIN_TRY(e.begin_map());
            for (const auto& [k, v] : items) VELMARIN_TRY(m.entry(k, v));
            return m.end();
          },
          std::move(json)};
}
// Fields through begin_struct: a named struct, or a tagged enum.
inline Fn record(std::vector<std::pair<std::string, Fn>> fields) {
  return {[fields = std::move(fields)](Encoder& e) -> EncodeResult {
            FieldWriter r = VELMARIN_TRY(e.begin_struct("Record", fields.size()));
            for (const auto& [k, v] : fields) VELMARIN_TRY(r.field(k, v));
            return r.end();
          },
          nullptr};
}
// A variant with a payload, written through begin_variant.
inline Fn variant(std::string name, Fn payload) {
  return {[name, payload = std::move(payload)](Encoder& e) -> EncodeResult {
            const Layout* layout = VELMARIN_TRY(e.begin_variant(name, "newtype variant"));
            return write_value(e.out(), *layout, HeadMode::Payload, payload);
          },
          nullptr};
}

// The bytes of one value with its head, or the error's text.
inline std::variant<Bytes, std::string> encode(const Layout& layout, HeadMode mode,
                                               const Writable& value) {
  Bytes out;
  if (auto r = write_value(out, layout, mode, value); !r) return r.error().to_string();
  return out;
}

}  // namespace velmarin::plugin::codec::testing
