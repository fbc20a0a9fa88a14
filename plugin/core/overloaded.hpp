#pragma once

// One visitor made of several lambdas, for std::visit over the library's variants.

namespace velmarin::plugin {

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace velmarin::plugin
