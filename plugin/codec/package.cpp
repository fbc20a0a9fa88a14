#include "plugin/codec/package.hpp"

#include <algorithm>
#include <unordered_set>

#include <fmt/format.h>

#include "base/debug_form.hpp"
#include "base/expected.hpp"
#include "base/record/record.hpp"
#include "plugin/codec/contract_json.hpp"
#include "plugin/codec/diagnostic.hpp"
#include "plugin/codec/invariant.hpp"
#include "plugin/codec/record_codecs.hpp"
#include "plugin/codec/layout.hpp"
#include "plugin/core/canonical_json.hpp"
#include "plugin/core/overloaded.hpp"

namespace velmarin::plugin::codec {
namespace {

using record::Result;
using record::Source;

std::unexpected<SectionError> refuse(SectionError e) { return std::unexpected(std::move(e)); }

// The hash told apart by its "kind", wherever that member stands.
constexpr auto content_hash_form() {
  using namespace record;
  return internal_enum<ContentHash>(
      "ContentHash", "kind", unit_variant<UnknownHash>("Unknown", "unknown"),
      struct_variant<ComputedHash>("Computed", "computed", field("algo", &ComputedHash::algo),
                                   field("hex", &ComputedHash::hex)));
}

struct ContentHashCodec {
  Result<void> read(Source& s, ContentHash& out) const {
    static const auto form = form_codec(content_hash_form());
    return form.read(s, out);
  }
  record::WriteResult write(record::Writer& w, const ContentHash& v) const {
    static const auto form = content_hash_form();
    return form.write(w, v);
  }
};

struct EntryWire {
  std::string name;
  std::optional<ContractIr> ir;
};

struct SectionWire {
  ContentHash protocol;
  std::vector<EntryWire> functions;
  std::vector<FunctionDependency> dependencies;
};

constexpr auto entry_form() {
  using namespace record;
  return record_form<EntryWire>("FunctionEntry", field("name", &EntryWire::name),
                                field("ir", &EntryWire::ir).with(ContractIrCodec{}))
      .refuse_unknown();
}

constexpr auto dependency_form() {
  using namespace record;
  using D = FunctionDependency;
  return record_form<D>("FunctionDependency", field("program", &D::program),
                        field("function", &D::function),
                        field("contract_hash", &D::contract_hash).with(ContentHashCodec{}))
      .refuse_unknown();
}

constexpr auto section_form() {
  using namespace record;
  return record_form<SectionWire>(
             "Section", field("protocol", &SectionWire::protocol).with(ContentHashCodec{}),
             field("functions", &SectionWire::functions).with(list_of(entry_form())),
             field("dependencies", &SectionWire::dependencies).with(list_of(dependency_form())))
      .refuse_unknown();
}

}  // namespace

std::string SectionError::to_string() const {
  return std::visit(
      Overloaded{
          [](const TooLarge&) { return fmt::format("the section exceeds {} bytes", kMaxSectionBytes); },
          [](const NotAContract& e) { return "the section is not a package contract: " + e.message; },
          [](const NotCanonical&) { return std::string("the section is not in canonical form"); },
          [](const TooManyFunctions&) {
            return fmt::format("more than {} functions", kMaxSectionEntries);
          },
          [](const TooManyDependencies&) {
            return fmt::format("more than {} dependencies", kMaxSectionEntries);
          },
          [](const InvalidName& e) { return "invalid function name " + base::debug::quoted(e.name); },
          [](const DuplicateFunction& e) {
            return "function " + base::debug::quoted(e.name) + " is declared twice";
          },
          [](const DuplicateDependency& e) {
            return "the dependency on " + e.program + "/" + e.function + " is declared twice";
          },
          [](const NotSha256& e) { return debug_form(e.hash) + " is not a SHA-256 hash"; },
      },
      value());
}

nlohmann::json content_hash_to_json(const ContentHash& hash) {
  if (const auto* computed = std::get_if<ComputedHash>(&hash)) {
    return {{"kind", "computed"}, {"algo", name(computed->algo)}, {"hex", computed->hex}};
  }
  return {{"kind", "unknown"}};
}

bool is_sha256(const ContentHash& hash) {
  const auto* computed = std::get_if<ComputedHash>(&hash);
  if (!computed || computed->algo != HashAlgo::Sha256 || computed->hex.size() != 64) return false;
  return std::all_of(computed->hex.begin(), computed->hex.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

bool is_function_name(std::string_view name) {
  if (name.empty() || name.size() > 64 || name[0] < 'a' || name[0] > 'z') return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  });
}

std::expected<Section, SectionError> Section::decode(ByteView bytes) {
  if (bytes.size() > kMaxSectionBytes) return refuse(SectionError::TooLarge{});
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  SectionWire wire;
  {
    record::TextSource source(text);
    static const auto form = section_form();
    auto parsed = form.read(source, wire);
    if (parsed) parsed = source.finish();
    if (!parsed) {
      return refuse(SectionError::NotAContract{source.locate(std::move(parsed.error())).to_string()});
    }
  }
  Section section;
  section.protocol = std::move(wire.protocol);
  section.dependencies = std::move(wire.dependencies);
  section.functions.reserve(wire.functions.size());
  for (auto& entry : wire.functions) {
    section.functions.push_back(FunctionEntry{std::move(entry.name), std::move(*entry.ir)});
  }
  const std::string canonical = VELMARIN_TRY(section.canonical_bytes());
  if (canonical != text) return refuse(SectionError::NotCanonical{});
  return section;
}

std::expected<std::string, SectionError> Section::canonical_bytes() const {
  if (functions.size() > kMaxSectionEntries) return refuse(SectionError::TooManyFunctions{});
  if (dependencies.size() > kMaxSectionEntries) return refuse(SectionError::TooManyDependencies{});
  if (!is_sha256(protocol)) return refuse(SectionError::NotSha256{protocol});
  std::unordered_set<std::string_view> names;
  for (const auto& f : functions) {
    if (!is_function_name(f.name)) return refuse(SectionError::InvalidName{f.name});
    if (!names.insert(f.name).second) return refuse(SectionError::DuplicateFunction{f.name});
  }
  std::unordered_set<std::string> pairs;
  for (const auto& d : dependencies) {
    if (!is_sha256(d.contract_hash)) return refuse(SectionError::NotSha256{d.contract_hash});
    // Lengths first, so no two pairs join to the same key.
    const std::string key = fmt::format("{}:{}/{}", d.program.size(), d.program, d.function);
    if (!pairs.insert(key).second) {
      return refuse(SectionError::DuplicateDependency{d.program, d.function});
    }
  }

  std::vector<const FunctionEntry*> by_name;
  for (const auto& f : functions) by_name.push_back(&f);
  std::stable_sort(by_name.begin(), by_name.end(), [](const FunctionEntry* a, const FunctionEntry* b) {
    return compare_text(a->name, b->name) < 0;
  });
  std::vector<const FunctionDependency*> by_pair;
  for (const auto& d : dependencies) by_pair.push_back(&d);
  std::stable_sort(by_pair.begin(), by_pair.end(),
                   [](const FunctionDependency* a, const FunctionDependency* b) {
                     if (const int c = compare_text(a->program, b->program); c != 0) return c < 0;
                     return compare_text(a->function, b->function) < 0;
                   });

  nlohmann::json json_functions = nlohmann::json::array();
  for (const auto* f : by_name) {
    json_functions.push_back({{"name", f->name}, {"ir", contract_to_json(f->ir)}});
  }
  nlohmann::json json_dependencies = nlohmann::json::array();
  for (const auto* d : by_pair) {
    json_dependencies.push_back({{"program", d->program},
                                 {"function", d->function},
                                 {"contract_hash", content_hash_to_json(d->contract_hash)}});
  }
  const nlohmann::json document = {{"protocol", content_hash_to_json(protocol)},
                                   {"functions", std::move(json_functions)},
                                   {"dependencies", std::move(json_dependencies)}};
  auto text = plugin::canonical_bytes(document, kMaxSectionBytes);
  if (!text) {
    if (text.error().get_if<IrError::CanonicalSizeLimit>()) return refuse(SectionError::TooLarge{});
    broken_invariant("internal error: entered unreachable code: canonical JSON fails only on size: " +
                     text.error().to_string());
  }
  return std::move(*text);
}

}  // namespace velmarin::plugin::codec
