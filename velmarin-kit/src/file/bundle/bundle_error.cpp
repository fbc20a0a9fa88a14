#include "velmarin-kit/src/file/bundle/bundle_error.hpp"

#include <fmt/format.h>

#include "base/variant_error.hpp"

namespace velmarin::kit::file::bundle {

std::string BundleError::to_string() const {
  if (const auto* persist = get_if<Persist>()) {
    return "Persist: failed to persist temporary file: " + persist->error.to_string();
  }
  if (const auto* summary = get_if<InvalidSummaryFiled>()) {
    return fmt::format("InvalidSummaryFiled: {}", field_text(summary->field));
  }
  if (const auto* asset = get_if<InvalidFileAsset>()) {
    return "InvalidFileAsset: " + path_text(asset->path);
  }
  return base::variant_error::display(value());
}

std::string debug_form(const BundleError& error, base::debug::Style style) {
  if (const auto* asset = error.get_if<BundleError::InvalidFileAsset>()) {
    return base::debug::wrapped(style, "InvalidFileAsset",
                                base::debug::form(path_text(asset->path), style));
  }
  if (const auto* summary = error.get_if<BundleError::InvalidSummaryFiled>()) {
    return base::debug::wrapped(style, "InvalidSummaryFiled", name(summary->field));
  }
  return base::variant_error::printed(error.value(), style);
}

std::string DocBundleError::to_string() const { return base::variant_error::display(value()); }

std::string debug_form(const DocBundleError& error, base::debug::Style style) {
  return base::variant_error::printed(error.value(), style);
}

}  // namespace velmarin::kit::file::bundle
