#pragma once

// The application a copy came from, per platform. Each record's identifier is derived from its
// other fields (identities.hpp).

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace velmarin::clipboard {

struct ClipMacOSApp {
  std::string name;
  std::string bundle_id;
  std::string identifier;
  friend bool operator==(const ClipMacOSApp&, const ClipMacOSApp&) = default;
};

struct ClipWindowsApp {
  std::string product_name;
  std::string company_name;
  std::optional<std::string> file_description;
  std::string identifier;
  friend bool operator==(const ClipWindowsApp&, const ClipWindowsApp&) = default;
};

struct ClipLinuxApp {
  std::string name;
  std::string app_id;
  std::string identifier;
  friend bool operator==(const ClipLinuxApp&, const ClipLinuxApp&) = default;
};

struct ClipAndroidApp {
  std::string name;
  std::string package_name;
  std::string identifier;
  friend bool operator==(const ClipAndroidApp&, const ClipAndroidApp&) = default;
};

struct ClipIosApp {
  std::string name;
  std::string bundle_id;
  std::string identifier;
  friend bool operator==(const ClipIosApp&, const ClipIosApp&) = default;
};

// A source application: the platform's record and its icon (PNG bytes), when known.
struct ClipApp {
  std::variant<ClipMacOSApp, ClipWindowsApp, ClipLinuxApp, ClipAndroidApp, ClipIosApp> info;
  std::optional<std::vector<std::uint8_t>> icon;
  friend bool operator==(const ClipApp&, const ClipApp&) = default;
};

}  // namespace velmarin::clipboard
