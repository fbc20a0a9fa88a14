#include "plugin/codec/package.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "base/debug_form.hpp"

#include "plugin/codec/abi.hpp"
#include "plugin/codec/diagnostic.hpp"
#include "plugin/codec/tests/types.hpp"

namespace velmarin::plugin::codec {
namespace {

using namespace testing;

const std::string kHex(64, 'a');

ContentHash sha(std::string hex = kHex) { return ComputedHash{HashAlgo::Sha256, std::move(hex)}; }

FunctionEntry entry(std::string name) {
  return FunctionEntry{std::move(name), contract_of(strukt({field("b", text()), field("a", text())}))};
}

Section section(std::vector<std::string> names = {"run"}) {
  Section s{sha(), {}, {}};
  for (auto& n : names) s.functions.push_back(entry(std::move(n)));
  return s;
}

std::string refusal(const Section& s) {
  const auto r = s.canonical_bytes();
  return r ? "" : r.error().to_string();
}

std::string decoded(std::string_view text) {
  const auto r = Section::decode(ByteView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  return r ? "" : r.error().to_string();
}

TEST(PackageSection, CountsAreCheckedFirst) {
  EXPECT_EQ(refusal(Section{sha(), {}, {}}), "");
  Section many{ContentHash(UnknownHash{}), {}, {}};
  for (int i = 0; i < 257; ++i) many.functions.push_back(entry("Bad-Name"));
  EXPECT_EQ(refusal(many), "more than 256 functions");
  many.functions.erase(many.functions.begin() + 256, many.functions.end());
  EXPECT_EQ(refusal(many), "Unknown is not a SHA-256 hash");
  Section deps = section();
  for (int i = 0; i < 257; ++i) deps.dependencies.push_back({"p", "f", ContentHash(UnknownHash{})});
  EXPECT_EQ(refusal(deps), "more than 256 dependencies");
  Section fine;
  fine.protocol = sha();
  for (int i = 0; i < 256; ++i) {
    fine.functions.push_back(entry(fmt::format("f{}", i)));
    fine.dependencies.push_back({"p", fmt::format("f{}", i), sha()});
  }
  EXPECT_EQ(refusal(fine), "");
}

TEST(PackageSection, HashesNamesAndDuplicates) {
  auto with_protocol = [](ContentHash h) {
    Section s = section();
    s.protocol = std::move(h);
    return refusal(s);
  };
  EXPECT_EQ(with_protocol(ComputedHash{HashAlgo::Blake3, kHex}),
            "Computed { algo: Blake3, hex: \"" + kHex + "\" } is not a SHA-256 hash");
  EXPECT_NE(with_protocol(sha(std::string(64, 'A'))), "");
  EXPECT_NE(with_protocol(sha(std::string(63, 'a'))), "");
  EXPECT_NE(with_protocol(sha(std::string(65, 'a'))), "");
  EXPECT_EQ(with_protocol(UnknownHash{}), "Unknown is not a SHA-256 hash");

  for (const std::string& ok : std::vector<std::string>{"a", "get_1", std::string(64, 'x')}) EXPECT_EQ(refusal(section({ok})), "") << ok;
  for (const std::string& bad :
       std::vector<std::string>{"", "_a", "1a", "Ab", "a-b", std::string(65, 'x'), "\xC3\xA9t\xC3\xA9"}) {
    EXPECT_EQ(refusal(section({bad})), "invalid function name " + base::debug::quoted(bad)) << bad;
  }
  EXPECT_EQ(refusal(section({"run", "go", "run"})), "function \"run\" is declared twice");

  Section deps = section();
  deps.dependencies = {{"p", "f", sha()}, {"p", "f", sha(std::string(64, 'b'))}};
  EXPECT_EQ(refusal(deps), "the dependency on p/f is declared twice");
  deps.dependencies = {{"p", "f", sha()}, {"q", "f", sha()}};
  EXPECT_EQ(refusal(deps), "");
  deps.dependencies = {{"p", "f", sha(std::string(64, 'B'))}};
  EXPECT_EQ(refusal(deps), "Computed { algo: Sha256, hex: \"" + std::string(64, 'B') +
                               "\" } is not a SHA-256 hash");
}

TEST(PackageSection, OnlyTheCanonicalTextIsAccepted) {
  Section s = section({"zeta", "get_a", "get1", "alpha"});
  s.dependencies = {{"p1", "b", sha()}, {"p1", "a", sha()}, {"p0", "z", sha()}};
  const std::string text = *s.canonical_bytes();
  EXPECT_LT(text.find("\"alpha\""), text.find("\"get1\""));
  EXPECT_LT(text.find("\"get1\""), text.find("\"get_a\""));
  EXPECT_LT(text.find("\"p0\""), text.find("\"p1\""));
  EXPECT_LT(text.find("\"function\":\"a\""), text.find("\"function\":\"b\""));
  // Fields of a contract keep the order it holds (b before a).
  EXPECT_LT(text.find("\"name\":\"b\""), text.find("\"name\":\"a\""));
  EXPECT_EQ(decoded(text), "");
  const auto back = Section::decode(ByteView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  EXPECT_EQ(*back->canonical_bytes(), text);

  EXPECT_EQ(decoded(text + "\n"), "the section is not in canonical form");
  std::string spaced = text;
  spaced.insert(spaced.find(',') + 1, " ");
  EXPECT_EQ(decoded(spaced), "the section is not in canonical form");
  const std::string trailing = text + "x";
  EXPECT_EQ(decoded(trailing).rfind("the section is not a package contract: trailing characters at line 1 column", 0), 0u);

  nlohmann::json doc = nlohmann::json::parse(text);
  const nlohmann::json array = nlohmann::json::array({doc["protocol"], doc["functions"], doc["dependencies"]});
  EXPECT_EQ(decoded(array.dump()), "the section is not in canonical form");
  std::swap(doc["functions"][0], doc["functions"][1]);
  nlohmann::ordered_json unsorted;
  unsorted["dependencies"] = doc["dependencies"];
  unsorted["functions"] = doc["functions"];
  unsorted["protocol"] = doc["protocol"];
  EXPECT_EQ(decoded(unsorted.dump()), "the section is not in canonical form");
  nlohmann::ordered_json reordered;
  reordered["protocol"] = nlohmann::json::parse(text)["protocol"];
  reordered["functions"] = nlohmann::json::parse(text)["functions"];
  reordered["dependencies"] = nlohmann::json::parse(text)["dependencies"];
  EXPECT_EQ(decoded(reordered.dump()), "the section is not in canonical form");
  EXPECT_EQ(decoded(R"({"protocol":{"kind":"unknown"},"functions":[],"dependencies":[],"x":1})"),
            "the section is not a package contract: unknown field `x`, expected one of "
            "`protocol`, `functions`, `dependencies` at line 1 column 68");
}

TEST(PackageSection, SizeAndNestingLimits) {
  EXPECT_EQ(decoded(std::string(1048577, ' ')), "the section exceeds 1048576 bytes");
  // 127 levels of arrays and objects are read (the contract's own limit refuses this one);
  // the 128th is refused by the reader.
  auto nested = [](int levels) {
    std::string ir = std::string(levels - 3, '[') + std::string(levels - 3, ']');
    return R"({"dependencies":[],"functions":[{"ir":)" + ir + R"(,"name":"f"}],"protocol":{"kind":"unknown"}})";
  };
  EXPECT_EQ(decoded(nested(127)).rfind("the section is not a package contract: contract IR exceeds the 64-level depth limit", 0), 0u);
  EXPECT_EQ(decoded(nested(128)).rfind("the section is not a package contract: recursion limit exceeded", 0), 0u);
}

TEST(PackageSection, ProtocolSurfaceAndHashForms) {
  Section s = section();
  s.protocol = surface();
  const std::string text = *s.canonical_bytes();
  EXPECT_EQ(decoded(text), "");
  EXPECT_EQ(content_hash_to_json(UnknownHash{}), nlohmann::json::parse(R"({"kind":"unknown"})"));
  EXPECT_EQ(debug_form(ContentHash(UnknownHash{})), "Unknown");
  EXPECT_EQ(debug_form(HashAlgo::Blake3), "Blake3");
}

}  // namespace
}  // namespace velmarin::plugin::codec
