#pragma once

// Where a clip came from, as the source-row executors read it: the application that owned the
// clipboard, the web site, the device and the sender of an SMS or e-mail. Only the fields
// that the history store records are here.

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace velmarin::kit::db {

struct ClipMacOSApp {
  std::string name;
  std::string bundle_id;
  std::string identifier;
};

struct ClipWindowsApp {
  std::string identifier;
  std::string product_name;
  std::string company_name;
  std::optional<std::string> file_description;
};

struct ClipLinuxApp {
  std::string name;
  std::string identifier;
  std::string app_id;
};

struct ClipAndroidApp {
  std::string name;
  std::string identifier;
  std::string package_name;
};

struct ClipIOSApp {
  std::string name;
  std::string bundle_id;
  std::string identifier;
};

// One alternative per platform. The icon an application record may carry is never stored,
// so it is not part of this form.
using ClipApp =
    std::variant<ClipMacOSApp, ClipWindowsApp, ClipLinuxApp, ClipAndroidApp, ClipIOSApp>;

struct ClipSite {
  std::string url;
};

struct ClipDevice {
  std::string id;
  std::string type;
  std::string name;
  std::string model;
  std::string os;
  std::optional<std::vector<std::string>> ips;  // not stored in "clips.db"
};

struct ClipSmsSender {
  std::string phone;
};

struct ClipEmailSender {
  std::string email;
};

using ClipSender = std::variant<ClipSmsSender, ClipEmailSender>;

struct ClipSource {
  std::optional<ClipApp> app;
  std::optional<ClipSite> site;
  std::optional<ClipDevice> device;
  std::optional<ClipSender> sender;
};

// The application's key in `clip_apps`: its `identifier`, whatever its platform.
const std::string& clip_app_identifier(const ClipApp& app);

}  // namespace velmarin::kit::db
