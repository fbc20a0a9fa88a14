#pragma once

// Reads one JSON text on a chosen path: as text; as a buffered value built from that text
// (key order and repeated keys kept); or as the value tree a command argument arrives as.

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "base/record/record.hpp"

namespace velmarin::record::testing {

inline const char* path_name(InputPath p) {
  switch (p) {
    case InputPath::text:
      return "text";
    case InputPath::buffered:
      return "buffered";
    case InputPath::tree:
      return "tree";
  }
  return "?";
}

inline Content buffer(std::string_view json) {
  TextSource s(json);
  auto c = s.capture();
  EXPECT_TRUE(c.has_value()) << json;
  return c ? std::move(*c) : Content();
}

template <class T>
Result<T> read_on(InputPath path, std::string_view json) {
  switch (path) {
    case InputPath::text:
      return read_text<T>(json);
    case InputPath::buffered:
      return read_buffered<T>(buffer(json));
    case InputPath::tree:
      return read_value<T>(nlohmann::json::parse(json));
  }
  return std::unexpected(Error::custom("no such path"));
}

// The message of a failed read, without the position suffix; "ok" when the read succeeded.
template <class T>
std::string message_on(InputPath path, std::string_view json) {
  auto r = read_on<T>(path, json);
  return r ? std::string("ok") : r.error().message();
}

inline constexpr InputPath kAllPaths[] = {InputPath::text, InputPath::buffered, InputPath::tree};

}  // namespace velmarin::record::testing
