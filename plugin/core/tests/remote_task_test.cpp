#include "plugin/core/remote_task.hpp"

#include <gtest/gtest.h>

#include "plugin/core/tests/builders.hpp"

namespace velmarin::plugin {
namespace {

using namespace testing;
using R = RemoteTaskRole;

ContractIr contract(TypeNode req, TypeNode resp, TypeNode opts = node::Unit{}) {
  return ContractIr::make("p.f", 1, port("public.json", std::move(req)),
                          port("public.json", std::move(resp)), std::move(opts), {})
      .value();
}

// A program with one remote task "task" and its three entries, each part replaceable.
struct Program {
  TypeNode request = strukt({field("q", text())});
  TypeNode response = TypeNode::list(u8());
  TypeNode ticket = strukt({field("id", text())});
  std::optional<TypeNode> start_resp;
  std::optional<TypeNode> cancel_opts;
  std::vector<ContractIr> contracts;
  std::vector<ProgramFunction> functions;

  std::string judge() {
    contracts.clear();
    contracts.push_back(contract(request, response));
    contracts.push_back(
        contract(request, start_resp ? *start_resp : remote_task::started_type(response, ticket)));
    contracts.push_back(contract(ticket, remote_task::observed_type(response)));
    contracts.push_back(contract(ticket, remote_task::cancel_ack_type(),
                                 cancel_opts ? *cancel_opts : TypeNode(node::Unit{})));
    if (functions.empty()) {
      functions = {
          {"task", nullptr, RemoteTaskDeclaration{"go", "look", "stop"}, std::nullopt},
          {"go", nullptr, std::nullopt, InternalEntry{"task", R::Start}},
          {"look", nullptr, std::nullopt, InternalEntry{"task", R::Observe}},
          {"stop", nullptr, std::nullopt, InternalEntry{"task", R::Cancel}},
      };
    }
    for (std::size_t i = 0; i < functions.size(); ++i) {
      functions[i].contract = &contracts[std::min(i, contracts.size() - 1)];
    }
    auto r = check_remote_tasks(functions);
    return r ? std::string("ok") : r.error().function + ": " + r.error().error.to_string();
  }
};

TEST(RemoteTaskTest, WellFormedProgram) {
  Program p;
  EXPECT_EQ(p.judge(), "ok");
}

TEST(RemoteTaskTest, DeclaredOrderDoesNotMatter) {
  Program p;
  const TypeNode ticket = p.ticket;
  p.start_resp = enumeration(
      {struct_variant("Accepted", {remote_task::check_after_ms_field(), field("ticket", ticket)}),
       newtype_variant("Done", p.response)});
  EXPECT_EQ(p.judge(), "ok");

  Program wide;
  wide.start_resp = enumeration(
      {newtype_variant("Done", wide.response),
       struct_variant("Accepted", {field("ticket", ticket),
                                   field("check_after_ms", TypeNode::option(u64()), true)})});
  EXPECT_EQ(wide.judge(),
            "task: the response of `go` is not what a `Started` of the function's response is");
}

TEST(RemoteTaskTest, OptionalTicketsAreOmittable) {
  Program p;
  p.ticket = TypeNode::option(text());
  EXPECT_TRUE(remote_task::started_type(p.response, p.ticket)
                  .get_if<node::Enum>()
                  ->variants[1]
                  .shape.index() == 3);
  p.start_resp = enumeration({newtype_variant("Done", p.response),
                              struct_variant("Accepted", {field("ticket", p.ticket, false),
                                                          remote_task::check_after_ms_field()})});
  EXPECT_EQ(p.judge(),
            "task: the response of `go` is not what a `Started` of the function's response is");
}

TEST(RemoteTaskTest, Refusals) {
  Program cancel_options;
  cancel_options.cancel_opts = strukt({field("x", u8())});
  EXPECT_EQ(cancel_options.judge(),
            "task: the options of `stop` are not the options of the function, or it takes options "
            "but does not start the task");

  Program resource_ticket;
  resource_ticket.ticket = strukt({field("data", TypeNode::list(TypeNode::resource()))});
  EXPECT_EQ(resource_ticket.judge(), "task: the ticket carries data, which a ticket cannot");

  Program twice;
  twice.functions = {
      {"task", nullptr, RemoteTaskDeclaration{"go", "look", std::nullopt}, std::nullopt},
      {"go", nullptr, std::nullopt, InternalEntry{"task", R::Start}},
      {"look", nullptr, std::nullopt, InternalEntry{"task", R::Observe}},
      {"other", nullptr, RemoteTaskDeclaration{"go2", "look", std::nullopt}, std::nullopt},
  };
  EXPECT_EQ(twice.judge(),
            "task: the entry `look` is named more than once; an entry serves one role of one "
            "function");

  Program elsewhere;
  elsewhere.functions = {
      {"task", nullptr, RemoteTaskDeclaration{"go", "look", std::nullopt}, std::nullopt},
      {"go", nullptr, std::nullopt, InternalEntry{"task", R::Start}},
      {"look", nullptr, std::nullopt, InternalEntry{"other", R::Observe}},
  };
  EXPECT_EQ(elsewhere.judge(),
            "task: the observe entry `look` is marked as the observe entry of `other`");

  Program stray;
  stray.functions = {
      {"lonely", nullptr, std::nullopt, InternalEntry{"nobody", R::Cancel}},
  };
  EXPECT_EQ(stray.judge(),
            "lonely: an internal entry of `nobody`, which does not declare it as its cancel entry");

  Program missing;
  missing.functions = {
      {"task", nullptr, RemoteTaskDeclaration{"go", "gone", std::nullopt}, std::nullopt},
      {"go", nullptr, std::nullopt, InternalEntry{"task", R::Start}},
  };
  EXPECT_EQ(missing.judge(), "task: the observe entry `gone` is not a function of the program");
}

TEST(RemoteTaskTest, TypesAndReaders) {
  const auto code = remote_task::error_code_type(0).value();
  EXPECT_EQ(code.get_if<node::Enum>()->variants.size(), 18u);
  EXPECT_EQ(code.get_if<node::Enum>()->variants[11].name, "Timeout");
  EXPECT_EQ(remote_task::error_code_type(65).error().to_string(),
            "contract IR exceeds the 64-level depth limit");
  EXPECT_EQ(*remote_task::done_payload(remote_task::observed_type(u8())), u8());
  EXPECT_EQ(remote_task::done_payload(u8()), nullptr);

  const ContractValue five =
      cv::Option{boxed(ContractValue(cv::Option{boxed(ContractValue(std::uint32_t{5}))}))};
  EXPECT_EQ(remote_task::optional_u32(five), 5u);
  EXPECT_EQ(remote_task::optional_u32(ContractValue(cv::Option{})), std::nullopt);
  EXPECT_EQ(remote_task::optional_u32(ContractValue(std::int32_t{5})), std::nullopt);

  const Failure exited = call_exited();
  EXPECT_EQ(exited.code, ErrorCode::ExecutionFailed);
  EXPECT_EQ(exited.message, "the call has exited");
  EXPECT_EQ(exited.details.at("kind"), "closed");
  EXPECT_EQ(exited.details.at("execution"), "not_started");
}

}  // namespace
}  // namespace velmarin::plugin
