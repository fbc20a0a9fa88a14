#pragma once

// The error of keychain operations. Entry-bound cases carry the entry or record name first
// and the underlying failure's text second:
//
//   KeychainError::Query{"mcp.token.a", "Keyring: ..."}.to_string()  // "Query: mcp.token.a,
//   Keyring: ..."

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "base/debug_form.hpp"
#include "base/display_formatter.hpp"
#include "base/error_holder.hpp"

namespace velmarin::kit::keychain {

// The cases of KeychainError.
struct KeychainErrorCases {
  struct Instance {
    std::string message;
  };
  struct Create {
    std::string name;
    std::string message;
  };
  struct Delete {
    std::string name;
    std::string message;
  };
  struct Query {
    std::string name;
    std::string message;
  };
  struct Update {
    std::string name;
    std::string message;
  };
  struct Parse {
    std::string name;
    std::string message;
  };
  struct NotFound {
    std::string name;
  };
  struct NoPrivateKey {};

  using Variant =
      std::variant<Instance, Create, Delete, Query, Update, Parse, NotFound, NoPrivateKey>;
};

class KeychainError : public base::ErrorHolder<KeychainErrorCases> {
 public:
  using ErrorHolder::ErrorHolder;

  std::string_view variant_name() const;
  std::string to_string() const;

  friend std::string debug_form(const KeychainError& error, base::debug::Style style);
};

}  // namespace velmarin::kit::keychain

template <>
struct fmt::formatter<velmarin::kit::keychain::KeychainError>
    : velmarin::base::DisplayFormatter<velmarin::kit::keychain::KeychainError> {};
