#pragma once

// The contract section of a plugin package: the protocol surface it was built for, the contract
// of each function it defines and the functions of other programs it calls with the contract
// hash each was built against. At most 1,048,576 bytes of canonical JSON; a section is accepted
// only when writing it again gives the same bytes, so each section has exactly one text.

#include <cstdint>
#include <expected>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/display_formatter.hpp"
#include "base/error_holder.hpp"
#include "plugin/codec/wire.hpp"
#include "plugin/core/contract.hpp"
#include "plugin/core/hash.hpp"

namespace velmarin::plugin::codec {

inline constexpr std::uint64_t kMaxSectionBytes = 1048576;
inline constexpr std::size_t kMaxSectionEntries = 256;

struct SectionErrorCases {
  struct TooLarge {
    VELMARIN_CASE(TooLarge);
  };
  struct NotAContract {
    VELMARIN_CASE(NotAContract);
    std::string message;  // the JSON reader's, with its position
  };
  struct NotCanonical {
    VELMARIN_CASE(NotCanonical);
  };
  struct TooManyFunctions {
    VELMARIN_CASE(TooManyFunctions);
  };
  struct TooManyDependencies {
    VELMARIN_CASE(TooManyDependencies);
  };
  struct InvalidName {
    VELMARIN_CASE(InvalidName);
    std::string name;
  };
  struct DuplicateFunction {
    VELMARIN_CASE(DuplicateFunction);
    std::string name;
  };
  struct DuplicateDependency {
    VELMARIN_CASE(DuplicateDependency);
    std::string program;
    std::string function;
  };
  struct NotSha256 {
    VELMARIN_CASE(NotSha256);
    ContentHash hash;
  };
  using Variant = std::variant<TooLarge, NotAContract, NotCanonical, TooManyFunctions,
                               TooManyDependencies, InvalidName, DuplicateFunction,
                               DuplicateDependency, NotSha256>;
};

class SectionError : public base::ErrorHolder<SectionErrorCases> {
 public:
  using ErrorHolder::ErrorHolder;
  std::string to_string() const;
};

struct FunctionEntry {
  std::string name;
  ContractIr ir;
};

struct FunctionDependency {
  std::string program;
  std::string function;
  ContentHash contract_hash;
  friend bool operator==(const FunctionDependency&, const FunctionDependency&) = default;
};

struct Section {
  ContentHash protocol;
  std::vector<FunctionEntry> functions;
  std::vector<FunctionDependency> dependencies;

  // The only way in: the whole custom section or "contract.bin", checked to the byte.
  static std::expected<Section, SectionError> decode(ByteView bytes);
  // The canonical text after every rule is checked.
  std::expected<std::string, SectionError> canonical_bytes() const;
};

// {"kind":"unknown"} or {"kind":"computed","algo":...,"hex":...}.
nlohmann::json content_hash_to_json(const ContentHash& hash);

// A computed SHA-256 hash of 64 lowercase hex digits.
bool is_sha256(const ContentHash& hash);
// 1 to 64 bytes: a lowercase ASCII letter, then lowercase letters, digits and '_'.
bool is_function_name(std::string_view name);

}  // namespace velmarin::plugin::codec

template <>
struct fmt::formatter<velmarin::plugin::codec::SectionError>
    : velmarin::base::DisplayFormatter<velmarin::plugin::codec::SectionError> {};
