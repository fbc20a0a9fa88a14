#pragma once

// The direction, phase and result of a realtime cloud transfer, as the receiver coordinator
// reports them and the application logs them.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "base/debug_form.hpp"
#include "base/display_formatter.hpp"
#include "base/enum_names.hpp"
#include "base/error_holder.hpp"

namespace velmarin::kit::sync {

VELMARIN_ENUM(TransferDirection, std::uint8_t, Send, Receive);

VELMARIN_ENUM(TransferPhase, std::uint8_t, Preparing, Transferring, Verifying, Unpacking,
              Importing);

// Why a received item was not imported.
VELMARIN_ENUM(RealtimeSkipReason, std::uint8_t, LocalTombstone);

namespace transfer_result {
struct Sent {
  VELMARIN_CASE(Sent);
};
struct Downloaded {
  VELMARIN_CASE(Downloaded);
};
struct Imported {
  VELMARIN_CASE(Imported);
};
struct Skipped {
  VELMARIN_CASE(Skipped);
  RealtimeSkipReason reason = RealtimeSkipReason::LocalTombstone;
};
struct Cancelled {
  VELMARIN_CASE(Cancelled);
};
}  // namespace transfer_result

// How a realtime send or receive ended; the position of each variant is its stored number.
using TransferResult =
    std::variant<transfer_result::Sent, transfer_result::Downloaded, transfer_result::Imported,
                 transfer_result::Skipped, transfer_result::Cancelled>;

namespace transfer_result {
// "Sent", ..., "Skipped { reason: LocalTombstone }", "Cancelled".
std::string debug_form(const TransferResult& result, base::debug::Style style);
}  // namespace transfer_result

}  // namespace velmarin::kit::sync

template <>
struct fmt::formatter<velmarin::kit::sync::TransferDirection>
    : velmarin::base::NameFormatter<velmarin::kit::sync::TransferDirection> {};
template <>
struct fmt::formatter<velmarin::kit::sync::TransferPhase>
    : velmarin::base::NameFormatter<velmarin::kit::sync::TransferPhase> {};
