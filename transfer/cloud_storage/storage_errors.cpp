#include "transfer/cloud_storage/storage_errors.hpp"

#include <array>
#include <string_view>

#include "base/variant_error.hpp"

namespace velmarin::cloud_storage {

namespace ve = base::variant_error;
using base::debug::Style;

namespace {
constexpr std::array<std::string_view, 4> kConfigNames = {"UrlParse", "EmptyUrl", "InvalidUrl",
                                                          "PathNotInRoot"};
constexpr std::array<std::string_view, 7> kModelNames = {
    "MissingSize",   "MissingCloudId", "MissingName", "MissingMetadata",
    "InvalidStatus", "Database",       "Json"};
constexpr std::array<std::string_view, 3> kCloudNames = {"Database", "Io", "Config"};
constexpr std::array<std::string_view, 3> kStorageNames = {"WebDAV", "S3", "ProgressSender"};
}  // namespace

std::string StorageConfigError::to_string() const { return ve::display(value, kConfigNames); }
std::string SyncModelError::to_string() const { return ve::display(value, kModelNames); }
std::string CloudStorageError::to_string() const { return ve::display(value, kCloudNames); }
std::string StorageError::to_string() const { return ve::display(value, kStorageNames); }

std::string debug_form(const StorageConfigError& error, Style style) {
  return ve::printed(error.value, kConfigNames, style);
}
std::string debug_form(const SyncModelError& error, Style style) {
  return ve::printed(error.value, kModelNames, style);
}
std::string debug_form(const CloudStorageError& error, Style style) {
  return ve::printed(error.value, kCloudNames, style);
}
std::string debug_form(const StorageError& error, Style style) {
  return ve::printed(error.value, kStorageNames, style);
}

}  // namespace velmarin::cloud_storage
