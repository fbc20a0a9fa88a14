#include "plugin/contracts/catalog.hpp"
#include "plugin/core/invariant.hpp"
#include "plugin/core/operation_cache.hpp"

#include <set>
#include <thread>

#include <gtest/gtest.h>

namespace velmarin::plugin::contracts {
namespace {

std::vector<std::string> names(const std::vector<std::string>& list) { return list; }

TEST(CatalogTest, HoldsTheFortyFiveOperationsInOrder) {
  const auto entries = system_operations();
  ASSERT_EQ(entries.size(), 45u);
  EXPECT_EQ(entries.front().contract.id(), "system.time.now");
  EXPECT_EQ(entries.back().contract.id(), "system.output.write");
  EXPECT_EQ(entries[35].contract.id(), "system.http.request");
  std::set<std::string> seen;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].contract.id(), operation_definitions()[i].id);
    EXPECT_TRUE(seen.insert(entries[i].contract.id()).second) << entries[i].contract.id();
  }
}

TEST(CatalogTest, EveryEntryPassesTheDoubleBuildAndUsesPlainJsonPorts) {
  for (const auto& definition : operation_definitions()) {
    SCOPED_TRACE(std::string(definition.id));
    auto entry = build_operation(definition);
    ASSERT_TRUE(entry.has_value()) << entry.error();
    EXPECT_EQ(*entry, *find_operation(definition.id));
    for (const PortIr* port : {&entry->contract.req(), &entry->contract.resp()}) {
      EXPECT_EQ(port->uti, "public.json");
      EXPECT_EQ(port->presence, Presence::Required);
      EXPECT_EQ(port->access, Access::Value);
      EXPECT_FALSE(port->stream);
    }
  }
}

TEST(CatalogTest, VersionsFlagsAndCapabilities) {
  std::set<std::string> version_two;
  for (const auto& e : system_operations()) {
    if (e.contract.version() == 2)
      version_two.insert(e.contract.id());
    else
      EXPECT_EQ(e.contract.version(), 1u) << e.contract.id();
    EXPECT_EQ(e.contract_flag, e.contract.id() != "system.notify.send");
    for (const auto& name : e.contract.requirements().required) EXPECT_NE(name, "open_url");
  }
  EXPECT_EQ(version_two, (std::set<std::string>{"system.event.publish", "system.fs.next_dir_page",
                                                "system.http.request", "system.call.progress"}));
  for (const char* id : {"system.call.request_id", "system.call.progress", "system.output.write"}) {
    EXPECT_TRUE(find_operation(id)->contract.requirements().required.empty()) << id;
    EXPECT_TRUE(find_operation(id)->contract.requirements().optional.empty()) << id;
  }
  for (const char* id : {"system.ocr.recognize", "system.fs.write_data", "system.llm.chat",
                         "system.llm.chat_into"}) {
    EXPECT_EQ(names(find_operation(id)->contract.requirements().optional),
              std::vector<std::string>{"blob"})
        << id;
  }
  for (const char* id : {"system.http.request", "system.http.request_into"}) {
    EXPECT_EQ(names(find_operation(id)->contract.requirements().required),
              (std::vector<std::string>{"blob", "net.http"}));
  }
}

bool carries_rules(const TypeNode& type) {
  bool found = false;
  std::visit(
      [&](const auto& n) {
        using N = std::decay_t<decltype(n)>;
        if constexpr (std::is_same_v<N, node::Struct>) {
          for (const auto& f : n.fields) found = found || !f.rules.empty() || carries_rules(f.type);
        } else if constexpr (std::is_same_v<N, node::List>) {
          found = carries_rules(*n.item);
        } else if constexpr (std::is_same_v<N, node::Option> || std::is_same_v<N, node::Newtype>) {
          found = carries_rules(*n.inner);
        }
      },
      type.value());
  return found;
}

TEST(CatalogTest, OnlyTheNotificationCarriesRules) {
  for (const auto& e : system_operations()) {
    const bool rules = carries_rules(e.contract.req().type) ||
                       carries_rules(e.contract.resp().type) || carries_rules(e.contract.opts());
    EXPECT_EQ(rules, e.contract.id() == "system.notify.send") << e.contract.id();
  }
}

TEST(CatalogTest, LookupsAndFitting) {
  EXPECT_EQ(find_operation("system.fs.read", 2), nullptr);
  EXPECT_NE(find_operation("system.fs.read", 1), nullptr);
  EXPECT_EQ(find_operation("System.fs.read"), nullptr);
  const auto* stat = find_operation("system.fs.stat");
  const auto* remove = find_operation("system.fs.remove");
  EXPECT_EQ(stat->contract.req(), remove->contract.req());
  EXPECT_NE(stat->contract, remove->contract);

  OperationEntry handler = *find_operation("system.notify.send");
  EXPECT_TRUE(fits(handler, *find_operation("system.notify.send")));
  handler.contract_flag = true;
  EXPECT_FALSE(fits(handler, *find_operation("system.notify.send")));
}

TEST(CatalogTest, ChatResponseIsAssembledFromTheModelRecords) {
  const auto& resp = find_operation("system.llm.chat")->contract.resp().type;
  const auto* s = resp.get_if<node::Struct>();
  ASSERT_NE(s, nullptr);
  std::vector<std::string> fields;
  for (const auto& f : s->fields) fields.push_back(f.name + (f.omittable ? "?" : ""));
  EXPECT_EQ(fields, (std::vector<std::string>{"message", "json?", "finish", "usage", "model",
                                              "warnings?"}));
  const auto* into =
      find_operation("system.llm.chat_into")->contract.req().type.get_if<node::Struct>();
  EXPECT_EQ(into->fields[1].name, "lenient");
  EXPECT_TRUE(into->fields[1].omittable);
}

TEST(CatalogTest, ConcurrentFirstCallersSeeOneCatalogue) {
  const OperationEntry* seen[4] = {};
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) {
    threads.emplace_back([&seen, i] { seen[i] = system_operations().data(); });
  }
  for (auto& t : threads) t.join();
  for (const auto* p : seen) EXPECT_EQ(p, seen[0]);
}

TEST(CatalogTest, ABrokenDefinitionNamesItsOperation) {
  OperationDefinition broken = operation_definitions()[35];
  broken.options = [](std::uint64_t) -> operation::TypeResult {
    return TypeNode(node::Struct{{FieldNode{"data", TypeNode::resource(), false, {}}}, true});
  };
  auto entry = build_operation(broken);
  ASSERT_FALSE(entry.has_value());
  EXPECT_EQ(entry.error().rfind("the contract of `system.http.request` is invalid: ", 0), 0u)
      << entry.error();

  OperationDefinition failing = operation_definitions()[0];
  failing.response = [](std::uint64_t) -> operation::TypeResult {
    return std::unexpected(IrError::DepthLimit{64});
  };
  EXPECT_EQ(build_operation(failing).error(),
            "Resp IR extraction: contract IR exceeds the 64-level depth limit");
}

TEST(CatalogTest, OnlyCatalogueOperationsEnterTheContractCache) {
  const std::size_t before = operation::process_cache_size();
  for (int i = 0; i < 200; ++i) {
    const std::string id = "plugin.supplied.op" + std::to_string(i);
    auto refused = operation_port_ir(id, 1);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().message,
              "`" + id + "` at version 1 is no operation of the host catalogue");
  }
  EXPECT_EQ(operation_port_ir("system.fs.read", 2).error().code, ErrorCode::InvalidInput);
  EXPECT_EQ(operation_port_ir("System.fs.read", 1).error().message,
            "operation must be a bounded, lowercase namespaced identifier");
  EXPECT_EQ(operation::process_cache_size(), before);

  auto read = operation_port_ir("system.fs.read", 1);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(**read, find_operation("system.fs.read")->contract);
  EXPECT_EQ(*operation_port_ir("system.fs.read", 1), *read);
  EXPECT_EQ(operation::process_cache_size(), before + 1);
}

TEST(CatalogDeathTest, BuildingStopsAtABrokenDefinition) {
  EXPECT_DEATH(
      {
        OperationDefinition failing = operation_definitions()[0];
        failing.request = [](std::uint64_t) -> operation::TypeResult {
          return std::unexpected(IrError::DepthLimit{64});
        };
        auto entry = build_operation(failing);
        if (!entry) invariant_violated(entry.error());
      },
      "Req IR extraction");
}

}  // namespace
}  // namespace velmarin::plugin::contracts
