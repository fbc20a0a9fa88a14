#include "velmarin-kit/src/file/pack/pack_file_error.hpp"

#include "base/variant_error.hpp"

namespace velmarin::kit::file::pack {

std::string PackFileError::to_string() const {
  if (get_if<StripPrefix>() != nullptr) return "StripPrefix: prefix not found";
  return base::variant_error::display(value());
}

std::string debug_form(const PackFileError& error, base::debug::Style style) {
  if (error.get_if<PackFileError::StripPrefix>() != nullptr) {
    return base::debug::wrapped(style, "StripPrefix", "StripPrefixError(())");
  }
  return base::variant_error::printed(error.value(), style);
}

}  // namespace velmarin::kit::file::pack
