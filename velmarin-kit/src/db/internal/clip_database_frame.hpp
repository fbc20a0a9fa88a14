#pragma once

// The frame every ClipDatabase method shares: its unit of work (a callable over the pooled
// connection, holding owned copies of the method's arguments) goes to one path of the
// database library, and a failure of the path comes back as ClipDbError's Database variant.
//
// The paths keep the work in one shared holder and may run it up to three times, so a work
// reads its captured values by reference and never consumes them.

#include <boost/asio/awaitable.hpp>
#include <expected>
#include <utility>

#include "stores/database/database.hpp"
#include "velmarin-kit/src/db/error/clip_db_error.hpp"

namespace velmarin::kit::db::frame {

template <class Work>
using value_t = database::detail::work_value_t<Work>;
template <class T>
using Outcome = boost::asio::awaitable<std::expected<T, ClipDbError>>;

template <class T>
std::expected<T, ClipDbError> lift(std::expected<T, database::DatabaseError> r) {
  if (!r) return std::unexpected(ClipDbError::database(std::move(r).error()));
  if constexpr (std::is_void_v<T>) {
    return {};
  } else {
    return std::move(*r);
  }
}

// g++ 12 wrongly reports the coroutine frame's own allocation and release as mismatched when
// it inlines one of these into its caller.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// Reads: no transaction, busy failures retried.
template <class Work>
Outcome<value_t<Work>> read(database::Database db, Work work) {
  auto r = co_await db.read_with_retry(std::move(work));
  co_return lift(std::move(r));
}

// Writes: one immediate transaction per run, busy failures retried.
template <class Work>
Outcome<value_t<Work>> write(database::Database db, Work work) {
  auto r = co_await db.write_with_retry(std::move(work));
  co_return lift(std::move(r));
}

// Writes that run once: a busy database fails the call.
template <class Work>
Outcome<value_t<Work>> write_once(database::Database db, Work work) {
  auto r = co_await db.write(std::move(work));
  co_return lift(std::move(r));
}

#pragma GCC diagnostic pop

// A result known without database work (an empty id list): no connection is taken.
template <class T>
Outcome<T> ready(T value) {
  co_return std::move(value);
}
template <class T>
Outcome<T> fail(ClipDbError error) {
  co_return std::unexpected(std::move(error));
}
inline Outcome<void> ready_void() { co_return std::expected<void, ClipDbError>(); }

}  // namespace velmarin::kit::db::frame
