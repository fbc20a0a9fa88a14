#include "plugin/core/port_value.hpp"

#include <gtest/gtest.h>

#include "plugin/core/tests/builders.hpp"

namespace velmarin::plugin {
namespace {

using namespace testing;

template <class T>
std::string outcome(const std::expected<T, PortValueError>& r) {
  return r ? std::string("ok") : r.error().to_string();
}

InputValue map_in(std::vector<std::pair<std::string, InputValue>> entries) {
  return entries_to_map(std::move(entries));
}

TEST(PortValueTest, EntryLeavesTheBudgetAloneOnFailure) {
  const ContractIr c = contract_of(TypeNode::list(u8()));
  const PortRef port = PortRef::of(c, PortSide::Request);
  const InputValue half = InputValue::list({InputValue(std::uint64_t{1}), InputValue(-1.5)});
  HostBudget budget;
  EXPECT_EQ(outcome(from_json_typed_entry(port, half, budget)),
            "1: type mismatch: expected unsigned integer, found f64");
  EXPECT_EQ(budget, HostBudget{});
  auto ok = from_json_typed_entry(port, InputValue::list({InputValue(std::uint64_t{1})}), budget);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->shape, c.req_shape());
  EXPECT_EQ(budget.nodes, 8192u - 3);  // the list, its announced item, the item
}

TEST(PortValueTest, EmptyValues) {
  const ContractIr c =
      contract_of(node::Unit{}, node::Unit{}, strukt({field("o", TypeNode::option(u8()), true)}));
  HostBudget budget;
  EXPECT_EQ(outcome(empty_for_port(PortRef::of(c, PortSide::Request), budget)), "ok");
  auto opts = empty_for_port(PortRef::options_of(c), budget);
  ASSERT_TRUE(opts);
  EXPECT_EQ(opts->shape, c.opts_shape());
  const ContractIr required = contract_of(strukt({field("r", u8())}));
  EXPECT_EQ(outcome(empty_for_port(PortRef::of(required, PortSide::Request), budget)),
            "r: missing required field 'r'");
}

TEST(PortValueTest, OpenVariantChecksTheStamp) {
  const ContractIr c = contract_of(enumeration({unit_variant("A"), newtype_variant("B", u8())}));
  const PortRef port = PortRef::of(c, PortSide::Request);
  PortValue value{cv::Enum{1, boxed(ContractValue(std::uint8_t{4}))}, c.req_shape()};
  auto opened = open_variant(port, value);
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->variant->name, "B");
  EXPECT_EQ(*opened->payload, ContractValue(std::uint8_t{4}));

  PortValue foreign = value;
  foreign.shape[0] ^= 1;
  EXPECT_EQ(outcome(open_variant(port, foreign)),
            "the value was built for a port of another shape");
  PortValue out_of_range{cv::Enum{2, boxed(ContractValue(cv::Unit{}))}, c.req_shape()};
  EXPECT_EQ(outcome(open_variant(port, out_of_range)),
            "the value was built for a port of another shape");
}

TEST(PortValueTest, FixedInputsFillOnlyWhatIsMissing) {
  const ContractIr c = contract_of(strukt({field("a", u8(), true), field("b", text(), true),
                                           field("o", TypeNode::option(u8()), true)}));
  const PortRef port = PortRef::of(c, PortSide::Request);
  HostBudget budget;
  auto value =
      from_json_typed_entry(port, map_in({{"a", InputValue(std::uint64_t{1})}}), budget).value();
  std::vector<std::pair<std::string, InputValue>> inputs;
  inputs.emplace_back("a", InputValue(std::uint64_t{9}));  // already set: ignored
  inputs.emplace_back("zz", InputValue(true));             // no such field: ignored
  inputs.emplace_back("b", InputValue::text("filled"));
  inputs.emplace_back("o", InputValue(std::uint64_t{3}));  // an empty option is filled
  auto filled = apply_fixed_inputs(value, port, std::move(inputs), budget);
  ASSERT_TRUE(filled) << filled.error().to_string();
  const auto& s = *filled->value.get_if<cv::Struct>();
  EXPECT_EQ(**s.fields[0], ContractValue(std::uint8_t{1}));
  EXPECT_EQ(**s.fields[1], ContractValue(std::string("filled")));
  EXPECT_EQ(**s.fields[2], ContractValue(cv::Option{boxed(ContractValue(std::uint8_t{3}))}));

  std::vector<std::pair<std::string, InputValue>> bad;
  bad.emplace_back("b", InputValue(true));
  bad.emplace_back("o", InputValue(std::int64_t{-1}));
  const HostBudget before = budget;
  EXPECT_EQ(outcome(apply_fixed_inputs(value, port, std::move(bad), budget)),
            "b: type mismatch: expected string, found bool; o: numeric value out of range for the "
            "declared width");
  EXPECT_EQ(budget, before);
}

TEST(PortValueTest, RemoteStartAnswers) {
  const TypeNode ticket = strukt({field("id", text())});
  const TypeNode response = TypeNode::list(u8());
  const TypeNode start = enumeration(
      {newtype_variant("Done", response),
       struct_variant("Accepted", {field("ticket", ticket, true),
                                   field("check_after_ms", TypeNode::option(u32()), true)})});
  const ContractIr c = contract_of(node::Unit{}, start);
  const PortRef port = PortRef::of(c, PortSide::Response);
  const ShapeHash response_shape = shape_hash(response);
  const ShapeHash ticket_shape = shape_hash(ticket);

  auto accepted = [&](std::optional<ContractValue> t, ContractValue wait) {
    cv::Struct fields;
    if (t) {
      fields.fields.emplace_back(boxed(std::move(*t)));
    } else {
      fields.fields.emplace_back(std::nullopt);
    }
    fields.fields.emplace_back(boxed(std::move(wait)));
    return PortValue{cv::Enum{1, boxed(ContractValue(std::move(fields)))}, c.resp_shape()};
  };
  cv::Struct ticket_value;
  ticket_value.fields.emplace_back(boxed(ContractValue(std::string("t1"))));
  const ContractValue wait = cv::Option{boxed(ContractValue(std::uint32_t{250}))};

  auto ok = read_remote_start(port, accepted(ContractValue(ticket_value), wait), response_shape,
                              ticket_shape);
  ASSERT_TRUE(ok) << ok.error().to_string();
  const auto& a = std::get<RemoteStartAccepted>(*ok);
  EXPECT_EQ(a.ticket.shape, ticket_shape);
  EXPECT_EQ(a.check_after_ms, 250u);

  auto no_wait = read_remote_start(port, accepted(ContractValue(ticket_value), cv::Option{}),
                                   response_shape, ticket_shape);
  EXPECT_EQ(std::get<RemoteStartAccepted>(no_wait.value()).check_after_ms, std::nullopt);
  EXPECT_EQ(
      outcome(read_remote_start(port, accepted(std::nullopt, wait), response_shape, ticket_shape)),
      "missing required field 'ticket'");
  EXPECT_EQ(outcome(read_remote_start(port, accepted(ContractValue(ticket_value), wait),
                                      response_shape, response_shape)),
            "the value was built for a port of another shape");

  PortValue done{cv::Enum{0, boxed(ContractValue(cv::List{}))}, c.resp_shape()};
  auto finished = read_remote_start(port, done, response_shape, ticket_shape);
  ASSERT_TRUE(finished);
  EXPECT_EQ(std::get<RemoteStartDone>(*finished).response.shape, response_shape);
  EXPECT_EQ(outcome(read_remote_start(port, done, ticket_shape, ticket_shape)),
            "the value was built for a port of another shape");
}

}  // namespace
}  // namespace velmarin::plugin
