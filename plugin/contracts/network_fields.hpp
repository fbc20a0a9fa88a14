#pragma once

// The fields of a network rule: their value types, the one text each value is written as and
// read from (exact, case-sensitive, never trimmed), the one-value-or-list form of the six list
// fields, and the one-line shown form of a whole rule that refusals quote. Parsers give the
// value or the message for the rule's author.

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace velmarin::plugin::contracts::network {

enum class Effect : std::uint8_t { Allow, Deny };
enum class Operation : std::uint8_t { HttpRequest, Mcp, Llm, Ocr };
enum class Scheme : std::uint8_t { Http, Https };
enum class Method : std::uint8_t { Get, Head, Post, Put, Patch, Delete, Options };
enum class AddressClass : std::uint8_t {
  Public,
  Private,
  Loopback,
  LinkLocal,
  Shared,
  Special,
  Benchmark,
};

inline constexpr std::size_t kAddressClassCount = 7;

std::string_view name(Effect value) noexcept;
std::string_view name(Operation value) noexcept;
std::string_view name(Scheme value) noexcept;
std::string_view name(Method value) noexcept;
std::string_view name(AddressClass value) noexcept;

using Parsed = std::expected<void, std::string>;

std::expected<Operation, std::string> parse_operation(std::string_view text);
std::expected<Method, std::string> parse_method(std::string_view text);
std::expected<AddressClass, std::string> parse_address_class(std::string_view text);
std::expected<Scheme, std::string> parse_scheme(std::string_view text);

struct PortRange {
  std::uint16_t first = 1;
  std::uint16_t last = 1;

  // "443", "+443", "0443", "8000-8999".
  static std::expected<PortRange, std::string> parse(std::string_view text);
  bool contains(std::uint16_t port) const noexcept { return first <= port && port <= last; }
  // "443", "8000-8999".
  std::string to_string() const;
  friend auto operator<=>(const PortRange&, const PortRange&) = default;
};

// An IPv4 or IPv6 address: 16 bytes in network order, an IPv4 address in the first four.
struct IpAddress {
  enum class Family : std::uint8_t { V4, V6 };
  Family family = Family::V4;
  std::array<std::uint8_t, 16> bytes{};

  static IpAddress v4(std::uint32_t value) noexcept;
  static IpAddress v6(const std::array<std::uint8_t, 16>& bytes) noexcept;
  // Dotted decimal (four numbers up to 255, no leading zeros), else an RFC 4291 IPv6 text.
  static std::optional<IpAddress> parse(std::string_view text);
  std::uint32_t v4_value() const noexcept;
  std::size_t width() const noexcept { return family == Family::V4 ? 32 : 128; }
  // Dotted decimal, or RFC 5952.
  std::string to_string() const;
  friend auto operator<=>(const IpAddress&, const IpAddress&) = default;
};

// A block of addresses: no address bit past the prefix is set.
struct Cidr {
  IpAddress address;
  std::uint8_t prefix = 0;

  static std::expected<Cidr, std::string> parse(std::string_view text);
  bool contains(const IpAddress& address) const noexcept;
  // "10.0.0.0/8".
  std::string to_string() const;
  friend auto operator<=>(const Cidr&, const Cidr&) = default;
};

struct HostPattern {
  enum class Kind : std::uint8_t { Exact, SubdomainsOf, Any };
  Kind kind = Kind::Any;
  std::string name;  // lower-case; empty for Any

  // "files", "*.files", "any-name".
  std::string to_string() const;
  friend auto operator<=>(const HostPattern&, const HostPattern&) = default;
};

struct NetRule {
  Effect effect = Effect::Allow;
  Operation operation = Operation::HttpRequest;
  std::vector<Scheme> scheme;
  std::vector<HostPattern> host;  // empty: IP literals only
  std::vector<PortRange> port;
  std::vector<Method> method;
  std::vector<AddressClass> address;
  std::vector<Cidr> cidr;

  // "allow http.request https *.files:443 any-method any-address in 10.0.0.0/8".
  std::string shown() const;
  friend bool operator==(const NetRule&, const NetRule&) = default;
};

// Element readers over generic (JSON) values.
std::expected<Scheme, std::string> read_scheme_element(const nlohmann::json& value);
std::expected<Method, std::string> read_method_element(const nlohmann::json& value);
std::expected<AddressClass, std::string> read_address_element(const nlohmann::json& value);
std::expected<Cidr, std::string> read_cidr_element(const nlohmann::json& value);
std::expected<PortRange, std::string> read_port_element(const nlohmann::json& value);
std::expected<HostPattern, std::string> read_host_element(const nlohmann::json& value);

// One value, or a non-empty array of them, read element by element; the first failing element
// gives the message.
std::expected<std::vector<Scheme>, std::string> read_scheme_list(const nlohmann::json& value);
std::expected<std::vector<HostPattern>, std::string> read_host_list(const nlohmann::json& value);
std::expected<std::vector<PortRange>, std::string> read_port_list(const nlohmann::json& value);
std::expected<std::vector<Method>, std::string> read_method_list(const nlohmann::json& value);
std::expected<std::vector<AddressClass>, std::string> read_address_list(
    const nlohmann::json& value);
std::expected<std::vector<Cidr>, std::string> read_cidr_list(const nlohmann::json& value);

// What a reader met, as "invalid type" messages describe it ("string \"x\"", "integer `5`").
std::string found_text(const nlohmann::json& value);

}  // namespace velmarin::plugin::contracts::network
