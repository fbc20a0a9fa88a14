#include "velmarin-kit/src/error/kit_error.hpp"

#include "base/variant_error.hpp"

namespace velmarin::kit {

std::string KitError::to_string() const {
  if (get_if<VacuumBusy>() != nullptr) {
    return "VacuumBusy: database is locked during VACUUM, please retry later";
  }
  if (get_if<RestartRequired>() != nullptr) {
    return "RestartRequired: a backup restore has taken place; the app must be restarted before "
           "any further writes are allowed";
  }
  if (get_if<IndexUnavailable>() != nullptr) {
    return "IndexUnavailable: search index not built on this process (non-owner role)";
  }
  return base::variant_error::display(value());
}

std::string debug_form(const KitError& error, base::debug::Style style) {
  return base::variant_error::printed(error.value(), style);
}

}  // namespace velmarin::kit
