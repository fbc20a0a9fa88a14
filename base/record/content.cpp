#include "base/record/content.hpp"

namespace velmarin::record {
namespace {

template <class Json>
Content from(const Json& v) {
  switch (v.type()) {
    case nlohmann::json::value_t::null:
    case nlohmann::json::value_t::discarded:
      return Content();
    case nlohmann::json::value_t::boolean:
      return Content::boolean(v.template get<bool>());
    case nlohmann::json::value_t::number_unsigned:
      return Content::u64(v.template get<std::uint64_t>());
    case nlohmann::json::value_t::number_integer: {
      const auto i = v.template get<std::int64_t>();
      return i >= 0 ? Content::u64(static_cast<std::uint64_t>(i)) : Content::i64(i);
    }
    case nlohmann::json::value_t::number_float:
      return Content::f64(v.template get<double>());
    case nlohmann::json::value_t::string:
      return Content::string(v.template get_ref<const std::string&>());
    case nlohmann::json::value_t::array: {
      Content::Seq seq;
      seq.reserve(v.size());
      for (const auto& e : v) seq.push_back(from(e));
      return Content::seq(std::move(seq));
    }
    case nlohmann::json::value_t::object: {
      Content::Map map;
      map.reserve(v.size());
      for (auto it = v.begin(); it != v.end(); ++it) map.push_back({it.key(), from(it.value())});
      return Content::map(std::move(map));
    }
    case nlohmann::json::value_t::binary: {
      Content::Seq seq;
      for (auto b : v.get_binary()) seq.push_back(Content::u64(b));
      return Content::seq(std::move(seq));
    }
  }
  return Content();
}

template <class Json>
Json to(const Content& c) {
  switch (c.kind()) {
    case Content::Kind::null:
      return Json();
    case Content::Kind::boolean:
      return Json(c.as_bool());
    case Content::Kind::u64:
      return Json(c.as_u64());
    case Content::Kind::i64:
      return Json(c.as_i64());
    case Content::Kind::f64:
      return Json(c.as_f64());
    case Content::Kind::string:
      return Json(c.as_string());
    case Content::Kind::seq: {
      Json a = Json::array();
      for (const auto& e : c.as_seq()) a.push_back(to<Json>(e));
      return a;
    }
    case Content::Kind::map: {
      Json o = Json::object();
      for (const auto& e : c.as_map()) o[e.key] = to<Json>(e.value);
      return o;
    }
  }
  return Json();
}

}  // namespace

bool operator==(const Content& a, const Content& b) { return a.value_ == b.value_; }

Content content_from_json(const nlohmann::json& value) { return from(value); }
Content content_from_json(const nlohmann::ordered_json& value) { return from(value); }
nlohmann::ordered_json to_ordered_json(const Content& value) {
  return to<nlohmann::ordered_json>(value);
}
nlohmann::json to_json(const Content& value) { return to<nlohmann::json>(value); }

}  // namespace velmarin::record
