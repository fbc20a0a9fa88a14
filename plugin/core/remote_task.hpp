#pragma once

// Remote tasks: a function whose result comes later names three internal entries of its program
// (start, observe and optionally cancel) that the host calls in its place. This module holds
// the answer types those entries must declare (Started, Observed, CancelAck, ErrorCode), the
// comparison of a declared type with an expected one, and the rules a program's remote tasks
// keep, judged when a program is loaded; the first broken rule ends the judging.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "base/display_formatter.hpp"
#include "base/error_holder.hpp"
#include "plugin/core/contract.hpp"
#include "plugin/core/contract_value.hpp"

namespace velmarin::plugin {

enum class RemoteTaskRole : std::uint8_t { Start, Observe, Cancel };

// "start", "observe", "cancel".
std::string_view name(RemoteTaskRole role) noexcept;

namespace remote_task {

TypeNode started_type(TypeNode response, TypeNode ticket);
TypeNode observed_type(TypeNode response);
TypeNode cancel_ack_type();
std::expected<TypeNode, IrError> error_code_type(std::uint64_t depth);
FieldNode check_after_ms_field();

// Equal once fields and variants are put in name order; every other part must agree.
bool types_match(const TypeNode& declared, const TypeNode& expected);
// The payload of the first variant named "Done" when it is a newtype.
const TypeNode* done_payload(const TypeNode& type);
// A u32 value, also inside present options; anything else is no value.
std::optional<std::uint32_t> optional_u32(const ContractValue& value);

}  // namespace remote_task

struct RemoteTaskErrorCases {
  struct NotAFunction {
    RemoteTaskRole role;
    std::string entry;
  };
  struct NotInternal {
    RemoteTaskRole role;
    std::string entry;
  };
  struct NamedTwice {
    std::string entry;
  };
  struct ClaimedElsewhere {
    RemoteTaskRole role;
    std::string entry;
    RemoteTaskRole marked_role;
    std::string marked_function;
  };
  struct InternalRemoteTask {};
  struct UndeclaredInternal {
    std::string marked_function;
    RemoteTaskRole marked_role;
  };
  struct RequestMismatch {
    std::string entry;
  };
  struct OptionsMismatch {
    std::string entry;
  };
  struct ResponseMismatch {
    std::string entry;
    std::string_view expected;  // "Started", "Observed" or "CancelAck"
  };
  struct TicketMismatch {
    std::string entry;
  };
  struct TicketCarriesData {};
  struct StreamedResponse {};

  using Variant =
      std::variant<NotAFunction, NotInternal, NamedTwice, ClaimedElsewhere, InternalRemoteTask,
                   UndeclaredInternal, RequestMismatch, OptionsMismatch, ResponseMismatch,
                   TicketMismatch, TicketCarriesData, StreamedResponse>;
};

class RemoteTaskError : public base::ErrorHolder<RemoteTaskErrorCases> {
 public:
  using ErrorHolder::ErrorHolder;
  std::string to_string() const;
};

// What the rules need of a program's functions.
struct RemoteTaskDeclaration {
  std::string start;
  std::string observe;
  std::optional<std::string> cancel;
};

struct InternalEntry {
  std::string function;  // the remote task it serves
  RemoteTaskRole role = RemoteTaskRole::Start;
};

struct ProgramFunction {
  std::string name;
  const ContractIr* contract = nullptr;
  std::optional<RemoteTaskDeclaration> remote_task;
  std::optional<InternalEntry> internal;
};

// The first broken rule, with the function being judged.
struct RemoteTaskRefusal {
  std::string function;
  RemoteTaskError error;
};

std::expected<void, RemoteTaskRefusal> check_remote_tasks(
    std::span<const ProgramFunction> functions);

}  // namespace velmarin::plugin

template <>
struct fmt::formatter<velmarin::plugin::RemoteTaskError>
    : velmarin::base::DisplayFormatter<velmarin::plugin::RemoteTaskError> {};
