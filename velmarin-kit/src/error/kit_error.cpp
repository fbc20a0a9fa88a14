#include "velmarin-kit/src/error/kit_error.hpp"

#include "base/variant_error.hpp"

namespace velmarin::kit {
namespace {

constexpr std::array<std::string_view, 2> kNames = {"Keychain", "VacuumBusy"};

}  // namespace

std::string_view KitError::variant_name() const {
  return base::variant_error::case_name(value(), kNames);
}

std::string KitError::to_string() const {
  if (get_if<VacuumBusy>() != nullptr) {
    return "VacuumBusy: database is locked during VACUUM, please retry later";
  }
  return base::variant_error::display(value(), kNames);
}

std::string debug_form(const KitError& error, base::debug::Style style) {
  return base::variant_error::printed(error.value(), kNames, style);
}

}  // namespace velmarin::kit
