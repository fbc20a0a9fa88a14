#pragma once

// A heap-held value with value semantics: copies are deep, comparison looks at the value.
// Lets recursive records (a type node inside a type node) stay plain values.

#include <memory>
#include <type_traits>
#include <utility>

namespace velmarin::plugin {

template <class T>
class Box {
 public:
  Box() : ptr_(std::make_unique<T>()) {}
  // Tagged, so that asking whether a Box can be made from something never asks T.
  Box(std::in_place_t, T value) : ptr_(std::make_unique<T>(std::move(value))) {}
  Box(const Box& other) : ptr_(std::make_unique<T>(*other.ptr_)) {}
  Box(Box&&) noexcept = default;
  Box& operator=(const Box& other) {
    if (this != &other) ptr_ = std::make_unique<T>(*other.ptr_);
    return *this;
  }
  Box& operator=(Box&&) noexcept = default;
  ~Box() = default;

  T& operator*() noexcept { return *ptr_; }
  const T& operator*() const noexcept { return *ptr_; }
  T* operator->() noexcept { return ptr_.get(); }
  const T* operator->() const noexcept { return ptr_.get(); }

  friend bool operator==(const Box& a, const Box& b) { return *a.ptr_ == *b.ptr_; }

 private:
  std::unique_ptr<T> ptr_;
};

template <class T>
Box<std::remove_cvref_t<T>> boxed(T&& value) {
  return Box<std::remove_cvref_t<T>>(std::in_place, std::forward<T>(value));
}

}  // namespace velmarin::plugin
