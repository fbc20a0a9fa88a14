#pragma once

// An error of any type behind one pointer: what an error carries when its payload is "some
// other error" (a boxed error), or an error of a library that sits above or beside the one
// that wraps it. The payload keeps its display text, its printed form and its type, so a
// caller that knows the type can still look inside.
//
// A payload type needs `std::string to_string() const` and a printed form that
// base::debug::form accepts (its own debug_form).

#include <concepts>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>

#include "base/debug_form.hpp"
#include "base/display_formatter.hpp"

namespace velmarin::base {

template <class E>
concept DisplayError = std::copy_constructible<E> && requires(const E& e) {
  { e.to_string() } -> std::convertible_to<std::string>;
};

class BoxedError {
 public:
  template <DisplayError E>
  requires(!std::same_as<std::remove_cvref_t<E>, BoxedError>) explicit BoxedError(E error)
      : inner_(std::make_shared<const Model<E>>(std::move(error))) {}

  std::string to_string() const { return inner_->text(); }
  std::string debug(debug::Style style) const { return inner_->debug(style); }
  const std::type_info& type() const { return inner_->type(); }

  // The payload when it is an E, else nullptr.
  template <class E>
  const E* get() const noexcept {
    if (inner_->type() != typeid(E)) return nullptr;
    return static_cast<const E*>(inner_->address());
  }

  friend std::string debug_form(const BoxedError& e, debug::Style style) { return e.debug(style); }

 private:
  struct Concept {
    virtual ~Concept() = default;
    virtual std::string text() const = 0;
    virtual std::string debug(debug::Style style) const = 0;
    virtual const std::type_info& type() const = 0;
    virtual const void* address() const = 0;
  };

  template <class E>
  struct Model final : Concept {
    explicit Model(E e) : error(std::move(e)) {}
    std::string text() const override { return error.to_string(); }
    std::string debug(debug::Style style) const override { return debug::form(error, style); }
    const std::type_info& type() const override { return typeid(E); }
    const void* address() const override { return &error; }
    E error;
  };

  // Shared: the payload never changes, so copies of an error may share it.
  std::shared_ptr<const Concept> inner_;
};

}  // namespace velmarin::base

template <>
struct fmt::formatter<velmarin::base::BoxedError>
    : velmarin::base::DisplayFormatter<velmarin::base::BoxedError> {};
