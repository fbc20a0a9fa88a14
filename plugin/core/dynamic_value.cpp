#include "plugin/core/dynamic_value.hpp"

namespace velmarin::plugin::dynamic_value {

std::uint64_t host_size(const DynamicValue& value) {
  switch (value.kind()) {
    case DynamicValue::Kind::string:
      return value.as_string().capacity();
    case DynamicValue::Kind::seq: {
      const auto& items = value.as_seq();
      std::uint64_t n = kItemBytes * items.capacity();
      for (const auto& item : items) n += host_size(item);
      return n;
    }
    case DynamicValue::Kind::map: {
      const auto& entries = value.as_map();
      std::uint64_t n = kEntryBytes * entries.capacity();
      for (const auto& e : entries) n += e.key.capacity() + host_size(e.value);
      return n;
    }
    default:
      return 0;
  }
}

nlohmann::json to_json(const DynamicValue& value) { return record::to_json(value); }

DynamicValue from_json(const nlohmann::json& value) { return record::content_from_json(value); }

}  // namespace velmarin::plugin::dynamic_value
