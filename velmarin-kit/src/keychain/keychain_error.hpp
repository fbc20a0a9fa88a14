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
    VELMARIN_CASE(Instance);
    std::string message;
  };
  struct Create {
    VELMARIN_CASE(Create);
    std::string name;
    std::string message;
  };
  struct Delete {
    VELMARIN_CASE(Delete);
    std::string name;
    std::string message;
  };
  struct Query {
    VELMARIN_CASE(Query);
    std::string name;
    std::string message;
  };
  struct Update {
    VELMARIN_CASE(Update);
    std::string name;
    std::string message;
  };
  struct Parse {
    VELMARIN_CASE(Parse);
    std::string name;
    std::string message;
  };
  struct NotFound {
    VELMARIN_CASE(NotFound);
    std::string name;
  };
  struct NoPrivateKey {
    VELMARIN_CASE(NoPrivateKey);
  };

  using Variant =
      std::variant<Instance, Create, Delete, Query, Update, Parse, NotFound, NoPrivateKey>;
};

class KeychainError : public base::ErrorHolder<KeychainErrorCases> {
 public:
  using ErrorHolder::ErrorHolder;

  std::string to_string() const;

  friend std::string debug_form(const KeychainError& error, base::debug::Style style);
};

}  // namespace velmarin::kit::keychain

template <>
struct fmt::formatter<velmarin::kit::keychain::KeychainError>
    : velmarin::base::DisplayFormatter<velmarin::kit::keychain::KeychainError> {};
