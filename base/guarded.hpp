#pragma once

// A value behind a mutex that remembers failure: if an exception unwinds while a guard is
// held, the lock is poisoned and later lockers get PoisonError instead of a half-updated
// value. They may still take the value over explicitly.

#include <exception>
#include <expected>
#include <mutex>
#include <utility>

namespace velmarin::base {

template <class T>
class Guarded;

template <class T>
class GuardedLock {
 public:
  GuardedLock(GuardedLock&& o) noexcept
      : owner_(std::exchange(o.owner_, nullptr)), lock_(std::move(o.lock_)), unwinding_(o.unwinding_) {}
  GuardedLock& operator=(GuardedLock&&) = delete;
  ~GuardedLock() {
    if (owner_ && std::uncaught_exceptions() > unwinding_) owner_->poisoned_ = true;
  }

  T& operator*() const { return owner_->value_; }
  T* operator->() const { return &owner_->value_; }

 private:
  friend class Guarded<T>;
  explicit GuardedLock(Guarded<T>& owner)
      : owner_(&owner), lock_(owner.mutex_), unwinding_(std::uncaught_exceptions()) {}

  Guarded<T>* owner_;
  std::unique_lock<std::mutex> lock_;
  int unwinding_;
};

template <class T>
class PoisonError {
 public:
  static constexpr const char* kMessage = "poisoned lock: another task failed inside";
  const char* to_string() const { return kMessage; }
  // Takes the lock despite the poison; the poison stays until clear_poison().
  GuardedLock<T> into_inner() && { return std::move(guard_); }

 private:
  friend class Guarded<T>;
  explicit PoisonError(GuardedLock<T> g) : guard_(std::move(g)) {}
  GuardedLock<T> guard_;
};

template <class T>
class Guarded {
 public:
  Guarded() = default;
  explicit Guarded(T value) : value_(std::move(value)) {}
  Guarded(const Guarded&) = delete;
  Guarded& operator=(const Guarded&) = delete;

  std::expected<GuardedLock<T>, PoisonError<T>> lock() {
    GuardedLock<T> g(*this);
    if (poisoned_) return std::unexpected(PoisonError<T>(std::move(g)));
    return g;
  }

  bool is_poisoned() const {
    std::lock_guard l(mutex_);
    return poisoned_;
  }
  void clear_poison() {
    std::lock_guard l(mutex_);
    poisoned_ = false;
  }

 private:
  friend class GuardedLock<T>;
  mutable std::mutex mutex_;
  bool poisoned_ = false;
  T value_{};
};

}  // namespace velmarin::base
