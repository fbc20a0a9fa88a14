#pragma once

// The core library's error: one case per area, each carrying that area's error. Its text is
// the case name, ": " and the inner error's text ("Keychain: Query: mcp.token.a, ..."), or a
// fixed sentence ("VacuumBusy: database is locked during VACUUM, please retry later").
// Cases join as their areas are written.

#include <array>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "base/debug_form.hpp"
#include "base/display_formatter.hpp"
#include "base/error_holder.hpp"
#include "velmarin-kit/src/keychain/keychain_error.hpp"

namespace velmarin::kit {

// The cases of KitError.
struct KitErrorCases {
  struct Keychain {
    keychain::KeychainError error;
  };
  // A VACUUM found the database locked; its text is a fixed sentence asking to retry.
  struct VacuumBusy {};

  using Variant = std::variant<Keychain, VacuumBusy>;
};

class KitError : public base::ErrorHolder<KitErrorCases> {
 public:
  using ErrorHolder::ErrorHolder;

  std::string_view variant_name() const;
  std::string to_string() const;

  friend std::string debug_form(const KitError& error, base::debug::Style style);
};

}  // namespace velmarin::kit

template <>
struct fmt::formatter<velmarin::kit::KitError>
    : velmarin::base::DisplayFormatter<velmarin::kit::KitError> {};
