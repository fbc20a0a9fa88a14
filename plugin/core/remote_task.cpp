#include "plugin/core/remote_task.hpp"

#include <array>
#include <map>

#include <fmt/format.h>

#include "base/debug_form.hpp"
#include "plugin/core/failure.hpp"
#include "plugin/core/overloaded.hpp"

namespace velmarin::plugin {
namespace {

using E = RemoteTaskError;

TypeNode external_enum(std::vector<VariantNode> variants) {
  return node::Enum{std::move(variants), tag::External{}, false};
}

FieldNode required_field(std::string name, TypeNode type) {
  return FieldNode{std::move(name), std::move(type), false, {}};
}

const ProgramFunction* find(std::span<const ProgramFunction> functions, std::string_view name) {
  for (const auto& f : functions) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

bool same_port(const PortIr& a, const PortIr& b) {
  return a.uti == b.uti && a.presence == b.presence && a.access == b.access &&
         a.stream == b.stream && a.type == b.type;
}

// The ticket field of the start entry's "Accepted" variant.
const TypeNode* accepted_ticket(const TypeNode& response) {
  const auto* e = response.get_if<node::Enum>();
  if (!e) return nullptr;
  for (const auto& v : e->variants) {
    if (v.name != "Accepted") continue;
    const auto* s = std::get_if<shape::Struct>(&v.shape);
    if (!s) return nullptr;
    for (const auto& f : s->fields) {
      if (f.name == "ticket") return &f.type;
    }
    return nullptr;
  }
  return nullptr;
}

using Entries = std::array<const std::string*, 3>;

Entries entries_of(const RemoteTaskDeclaration& d) {
  return {&d.start, &d.observe, d.cancel ? &*d.cancel : nullptr};
}

std::expected<void, RemoteTaskError> check_entry(std::span<const ProgramFunction> functions,
                                                 const std::map<std::string, int>& named,
                                                 const std::string& task, RemoteTaskRole role,
                                                 const std::string& entry) {
  const ProgramFunction* f = find(functions, entry);
  if (!f) return std::unexpected(E::NotAFunction{role, entry});
  if (!f->internal) return std::unexpected(E::NotInternal{role, entry});
  if (named.at(entry) > 1) return std::unexpected(E::NamedTwice{entry});
  if (f->internal->function != task || f->internal->role != role) {
    return std::unexpected(
        E::ClaimedElsewhere{role, entry, f->internal->role, f->internal->function});
  }
  return {};
}

std::expected<void, RemoteTaskError> check_task(std::span<const ProgramFunction> functions,
                                                const std::map<std::string, int>& named,
                                                const ProgramFunction& task) {
  if (task.internal) return std::unexpected(E::InternalRemoteTask{});
  const ContractIr& own = *task.contract;
  if (own.resp().stream) return std::unexpected(E::StreamedResponse{});
  const auto& decl = *task.remote_task;
  const Entries entries = entries_of(decl);
  for (std::size_t r = 0; r < entries.size(); ++r) {
    if (!entries[r]) continue;
    auto ok = check_entry(functions, named, task.name, static_cast<RemoteTaskRole>(r), *entries[r]);
    if (!ok) return ok;
  }
  const ContractIr& start = *find(functions, decl.start)->contract;
  const ContractIr& observe = *find(functions, decl.observe)->contract;
  const TypeNode& ticket = observe.req().type;
  const TypeNode& response = own.resp().type;

  if (!same_port(start.req(), own.req())) return std::unexpected(E::RequestMismatch{decl.start});
  if (!(start.opts() == own.opts())) return std::unexpected(E::OptionsMismatch{decl.start});
  const TypeNode* declared_ticket = accepted_ticket(start.resp().type);
  if (!declared_ticket || !(*declared_ticket == ticket)) {
    return std::unexpected(E::TicketMismatch{decl.start});
  }
  const TypeNode* started_done = remote_task::done_payload(start.resp().type);
  if (!remote_task::types_match(start.resp().type, remote_task::started_type(response, ticket)) ||
      !started_done || !(*started_done == response)) {
    return std::unexpected(E::ResponseMismatch{decl.start, "Started"});
  }
  const TypeNode* observed_done = remote_task::done_payload(observe.resp().type);
  if (!remote_task::types_match(observe.resp().type, remote_task::observed_type(response)) ||
      !observed_done || !(*observed_done == response)) {
    return std::unexpected(E::ResponseMismatch{decl.observe, "Observed"});
  }
  if (observe.opts().kind() != TypeKind::Unit) {
    return std::unexpected(E::OptionsMismatch{decl.observe});
  }
  if (decl.cancel) {
    const ContractIr& cancel = *find(functions, *decl.cancel)->contract;
    if (!(cancel.req().type == ticket)) return std::unexpected(E::TicketMismatch{*decl.cancel});
    if (cancel.opts().kind() != TypeKind::Unit) {
      return std::unexpected(E::OptionsMismatch{*decl.cancel});
    }
    if (!remote_task::types_match(cancel.resp().type, remote_task::cancel_ack_type())) {
      return std::unexpected(E::ResponseMismatch{*decl.cancel, "CancelAck"});
    }
  }
  if (ticket.contains_resource()) return std::unexpected(E::TicketCarriesData{});
  return {};
}

}  // namespace

std::string_view name(RemoteTaskRole role) noexcept {
  static constexpr std::array<std::string_view, 3> kNames = {"start", "observe", "cancel"};
  return base::debug::enum_name(role, kNames);
}

namespace remote_task {

FieldNode check_after_ms_field() {
  return FieldNode{
      "check_after_ms", TypeNode::option(TypeNode::number(NumberWidth::U32)), true, {}};
}

TypeNode started_type(TypeNode response, TypeNode ticket) {
  const bool optional_ticket = ticket.kind() == TypeKind::Option;
  std::vector<FieldNode> accepted;
  accepted.push_back(FieldNode{"ticket", std::move(ticket), optional_ticket, {}});
  accepted.push_back(check_after_ms_field());
  return external_enum({{"Done", shape::Newtype{std::move(response)}},
                        {"Accepted", shape::Struct{std::move(accepted)}}});
}

std::expected<TypeNode, IrError> error_code_type(std::uint64_t depth) {
  if (depth > kIrMaxDepth) return std::unexpected(IrError::DepthLimit{kIrMaxDepth});
  std::vector<VariantNode> variants;
  for (std::size_t i = 0; i < kErrorCodeCount; ++i) {
    variants.push_back({std::string(variant_name(static_cast<ErrorCode>(i))), shape::Unit{}});
  }
  return external_enum(std::move(variants));
}

TypeNode observed_type(TypeNode response) {
  std::vector<FieldNode> failed;
  failed.push_back(required_field("code", *error_code_type(0)));
  failed.push_back(required_field("message", TypeNode::string()));
  return external_enum({{"Pending", shape::Struct{{check_after_ms_field()}}},
                        {"Done", shape::Newtype{std::move(response)}},
                        {"Failed", shape::Struct{std::move(failed)}},
                        {"CancelledRemotely", shape::Unit{}}});
}

TypeNode cancel_ack_type() {
  return external_enum(
      {{"Requested", shape::Unit{}}, {"Confirmed", shape::Unit{}}, {"Unsupported", shape::Unit{}}});
}

bool types_match(const TypeNode& declared, const TypeNode& expected) {
  return canonical_eq(declared, expected);
}

const TypeNode* done_payload(const TypeNode& type) {
  const auto* e = type.get_if<node::Enum>();
  if (!e) return nullptr;
  for (const auto& v : e->variants) {
    if (v.name != "Done") continue;
    const auto* s = std::get_if<shape::Newtype>(&v.shape);
    return s ? &s->inner : nullptr;
  }
  return nullptr;
}

std::optional<std::uint32_t> optional_u32(const ContractValue& value) {
  if (const auto* n = value.get_if<std::uint32_t>()) return *n;
  if (const auto* o = value.get_if<cv::Option>(); o && o->inner) return optional_u32(**o->inner);
  return std::nullopt;
}

}  // namespace remote_task

std::string RemoteTaskError::to_string() const {
  return std::visit(
      Overloaded{
          [](const NotAFunction& e) {
            return fmt::format("the {} entry `{}` is not a function of the program", name(e.role),
                               e.entry);
          },
          [](const NotInternal& e) {
            return fmt::format("the {} entry `{}` is not marked internal", name(e.role), e.entry);
          },
          [](const NamedTwice& e) {
            return fmt::format(
                "the entry `{}` is named more than once; an entry serves one role of one function",
                e.entry);
          },
          [](const ClaimedElsewhere& e) {
            return fmt::format("the {} entry `{}` is marked as the {} entry of `{}`", name(e.role),
                               e.entry, name(e.marked_role), e.marked_function);
          },
          [](const InternalRemoteTask&) {
            return std::string("an internal entry cannot itself be a remote task");
          },
          [](const UndeclaredInternal& e) {
            return fmt::format(
                "an internal entry of `{}`, which does not declare it as its {} entry",
                e.marked_function, name(e.marked_role));
          },
          [](const RequestMismatch& e) {
            return fmt::format("the request of `{}` is not the request of the function", e.entry);
          },
          [](const OptionsMismatch& e) {
            return fmt::format(
                "the options of `{}` are not the options of the function, or it takes options but "
                "does not start the task",
                e.entry);
          },
          [](const ResponseMismatch& e) {
            return fmt::format(
                "the response of `{}` is not what a `{}` of the function's response is", e.entry,
                e.expected);
          },
          [](const TicketMismatch& e) {
            return fmt::format("the ticket of `{}` is not the ticket of the observe entry",
                               e.entry);
          },
          [](const TicketCarriesData&) {
            return std::string("the ticket carries data, which a ticket cannot");
          },
          [](const StreamedResponse&) {
            return std::string(
                "a remote task does not stream its response: its result comes when the task "
                "completes");
          },
      },
      value());
}

std::expected<void, RemoteTaskRefusal> check_remote_tasks(
    std::span<const ProgramFunction> functions) {
  std::map<std::string, int> named;
  for (const auto& f : functions) {
    if (!f.remote_task) continue;
    for (const std::string* entry : entries_of(*f.remote_task)) {
      if (entry) ++named[*entry];
    }
  }
  for (const auto& f : functions) {
    if (!f.remote_task) {
      if (!f.internal) continue;
      const ProgramFunction* owner = find(functions, f.internal->function);
      const std::string* declared =
          owner && owner->remote_task
              ? entries_of(*owner->remote_task)[static_cast<std::size_t>(f.internal->role)]
              : nullptr;
      if (!declared || *declared != f.name) {
        return std::unexpected(RemoteTaskRefusal{
            f.name, E::UndeclaredInternal{f.internal->function, f.internal->role}});
      }
      continue;
    }
    if (auto ok = check_task(functions, named, f); !ok) {
      return std::unexpected(RemoteTaskRefusal{f.name, std::move(ok.error())});
    }
  }
  return {};
}

}  // namespace velmarin::plugin
