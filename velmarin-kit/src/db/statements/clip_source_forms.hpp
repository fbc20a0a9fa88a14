#pragma once

// The JSON object each application record is kept as in its platform's `clip_apps` column:
// compact, the keys in the order below, every value a string except a Windows application's
// missing file description, written as null. The `identifier` is the row's id, not part of
// the object; the icon is never stored.
//
//   {"product_name":"Editor","company_name":"Maker","file_description":null}

#include "base/record/record.hpp"
#include "velmarin-kit/src/db/statements/clip_source.hpp"

namespace velmarin::kit::db {

constexpr auto json_form(record::tag<ClipMacOSApp>) {
  using namespace record;
  return record_form<ClipMacOSApp>("ClipMacOSApp", field("name", &ClipMacOSApp::name),
                                   field("bundle_id", &ClipMacOSApp::bundle_id));
}

constexpr auto json_form(record::tag<ClipWindowsApp>) {
  using namespace record;
  return record_form<ClipWindowsApp>("ClipWindowsApp",
                                     field("product_name", &ClipWindowsApp::product_name),
                                     field("company_name", &ClipWindowsApp::company_name),
                                     field("file_description", &ClipWindowsApp::file_description));
}

constexpr auto json_form(record::tag<ClipLinuxApp>) {
  using namespace record;
  return record_form<ClipLinuxApp>("ClipLinuxApp", field("name", &ClipLinuxApp::name),
                                   field("app_id", &ClipLinuxApp::app_id));
}

constexpr auto json_form(record::tag<ClipAndroidApp>) {
  using namespace record;
  return record_form<ClipAndroidApp>("ClipAndroidApp", field("name", &ClipAndroidApp::name),
                                     field("package_name", &ClipAndroidApp::package_name));
}

constexpr auto json_form(record::tag<ClipIOSApp>) {
  using namespace record;
  return record_form<ClipIOSApp>("ClipIOSApp", field("name", &ClipIOSApp::name),
                                 field("bundle_id", &ClipIOSApp::bundle_id));
}

}  // namespace velmarin::kit::db
