#include "transfer/cloud_storage/storage_errors.hpp"

#include "base/variant_error.hpp"

namespace velmarin::cloud_storage {

namespace ve = base::variant_error;
using base::debug::Style;

std::string StorageConfigError::to_string() const { return ve::display(value); }
std::string SyncModelError::to_string() const { return ve::display(value); }
std::string CloudStorageError::to_string() const { return ve::display(value); }
std::string StorageError::to_string() const { return ve::display(value); }

std::string debug_form(const StorageConfigError& error, Style style) {
  return ve::printed(error.value, style);
}
std::string debug_form(const SyncModelError& error, Style style) {
  return ve::printed(error.value, style);
}
std::string debug_form(const CloudStorageError& error, Style style) {
  return ve::printed(error.value, style);
}
std::string debug_form(const StorageError& error, Style style) {
  return ve::printed(error.value, style);
}

}  // namespace velmarin::cloud_storage
