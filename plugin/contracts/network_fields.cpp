#include "plugin/contracts/network_fields.hpp"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>

#include <fmt/format.h>

#include "base/record/error.hpp"
#include "plugin/core/canonical_json.hpp"
#include "plugin/core/net.hpp"

namespace velmarin::plugin::contracts::network {
namespace {

constexpr std::array<std::string_view, 2> kEffects = {"allow", "deny"};
constexpr std::array<std::string_view, 4> kOperations = {"http.request", "mcp", "llm", "ocr"};
constexpr std::array<std::string_view, 2> kSchemes = {"http", "https"};
constexpr std::array<std::string_view, 7> kMethods = {"GET",   "HEAD",   "POST",   "PUT",
                                                      "PATCH", "DELETE", "OPTIONS"};
constexpr std::array<std::string_view, 7> kClasses = {"public", "private", "loopback", "link_local",
                                                      "shared", "special", "benchmark"};
constexpr std::array<std::string_view, 8> kReservedOperations = {
    "udp.bind",    "tcp.listen",  "tcp.connect",    "udp.connect",
    "udp.send_to", "dns.resolve", "multicast.join", "websocket.connect"};

template <class E, std::size_t N>
std::optional<E> find_name(const std::array<std::string_view, N>& names, std::string_view text) {
  for (std::size_t i = 0; i < N; ++i) {
    if (names[i] == text) return static_cast<E>(i);
  }
  return std::nullopt;
}

// Decimal digits, optionally after one "+"; leading zeros allowed.
std::optional<std::uint32_t> unsigned_number(std::string_view text, std::uint32_t max) {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > max) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

std::optional<std::uint32_t> dotted_v4(std::string_view text) {
  std::uint32_t value = 0;
  int octets = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '.') {
      if (text[i] < '0' || text[i] > '9') return std::nullopt;
      continue;
    }
    const std::string_view octet = text.substr(start, i - start);
    if (octet.empty() || octet.size() > 3 || (octet.size() > 1 && octet[0] == '0')) {
      return std::nullopt;
    }
    const auto n = unsigned_number(octet, 255);
    if (!n || ++octets > 4) return std::nullopt;
    value = (value << 8) | *n;
    start = i + 1;
  }
  if (octets != 4) return std::nullopt;
  return value;
}

std::string number_text(const nlohmann::json& value) {
  return value.is_number() ? canonical_number_text(value) : value.dump();
}

std::string invalid_type(const nlohmann::json& value, std::string_view expected) {
  return fmt::format("invalid type: {}, expected {}", found_text(value), expected);
}

template <class T, class Reader>
std::expected<std::vector<T>, std::string> read_list(const nlohmann::json& value, Reader read) {
  std::vector<T> out;
  if (!value.is_array()) {
    auto one = read(value);
    if (!one) return std::unexpected(std::move(one.error()));
    out.push_back(std::move(*one));
    return out;
  }
  if (value.empty()) {
    return std::unexpected(
        std::string("an empty list matches nothing: leave the field out to match anything"));
  }
  for (const auto& element : value) {
    auto item = read(element);
    if (!item) return std::unexpected(std::move(item.error()));
    out.push_back(std::move(*item));
  }
  return out;
}

template <class T>
std::expected<T, std::string> text_element(
    const nlohmann::json& value, std::expected<T, std::string> (*parse)(std::string_view)) {
  if (!value.is_string()) return std::unexpected(invalid_type(value, "a string"));
  return parse(value.get_ref<const std::string&>());
}

template <class T>
std::string join(const std::vector<T>& items, std::string_view empty) {
  if (items.empty()) return std::string(empty);
  std::string out;
  for (const auto& item : items) {
    if (!out.empty()) out += ',';
    if constexpr (std::is_enum_v<T>) {
      out += name(item);
    } else {
      out += item.to_string();
    }
  }
  return out;
}

}  // namespace

std::string_view name(Effect v) noexcept { return kEffects[static_cast<std::size_t>(v)]; }
std::string_view name(Operation v) noexcept { return kOperations[static_cast<std::size_t>(v)]; }
std::string_view name(Scheme v) noexcept { return kSchemes[static_cast<std::size_t>(v)]; }
std::string_view name(Method v) noexcept { return kMethods[static_cast<std::size_t>(v)]; }
std::string_view name(AddressClass v) noexcept { return kClasses[static_cast<std::size_t>(v)]; }

std::expected<Operation, std::string> parse_operation(std::string_view text) {
  if (auto op = find_name<Operation>(kOperations, text)) return *op;
  if (std::find(kReservedOperations.begin(), kReservedOperations.end(), text) !=
      kReservedOperations.end()) {
    return std::unexpected(fmt::format("operation `{}` is reserved, not implemented", text));
  }
  return std::unexpected(
      fmt::format("unknown operation `{}`: write `http.request` or `mcp`", text));
}

std::expected<Method, std::string> parse_method(std::string_view text) {
  if (auto m = find_name<Method>(kMethods, text)) return *m;
  return std::unexpected(fmt::format(
      "unknown method `{}`: write one of GET, HEAD, POST, PUT, PATCH, DELETE, OPTIONS", text));
}

std::expected<AddressClass, std::string> parse_address_class(std::string_view text) {
  if (auto c = find_name<AddressClass>(kClasses, text)) return *c;
  return std::unexpected(fmt::format(
      "unknown address class `{}`: write public, private, loopback, link_local, shared, special "
      "or benchmark",
      text));
}

std::expected<Scheme, std::string> parse_scheme(std::string_view text) {
  if (auto s = find_name<Scheme>(kSchemes, text)) return *s;
  return std::unexpected(fmt::format("unknown scheme `{}`: write `http` or `https`", text));
}

std::expected<PortRange, std::string> PortRange::parse(std::string_view text) {
  const auto dash = text.find('-');
  const auto first = unsigned_number(text.substr(0, dash), 65535);
  const auto last =
      dash == std::string_view::npos ? first : unsigned_number(text.substr(dash + 1), 65535);
  if (!first || !last) {
    return std::unexpected(fmt::format(
        "`{}` is not a port: write a number like 443 or a range like \"8000-8999\"", text));
  }
  PortRange range{static_cast<std::uint16_t>(*first), static_cast<std::uint16_t>(*last)};
  if (range.first == 0 || range.first > range.last) {
    return std::unexpected(fmt::format(
        "`{}` is not a port range: ports run from 1 to 65535, the first no greater than the last",
        range.to_string()));
  }
  return range;
}

std::string PortRange::to_string() const {
  return first == last ? fmt::format("{}", first) : fmt::format("{}-{}", first, last);
}

IpAddress IpAddress::v4(std::uint32_t value) noexcept {
  IpAddress a;
  a.family = Family::V4;
  for (int i = 0; i < 4; ++i) a.bytes[i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
  return a;
}

IpAddress IpAddress::v6(const std::array<std::uint8_t, 16>& bytes) noexcept {
  IpAddress a;
  a.family = Family::V6;
  a.bytes = bytes;
  return a;
}

std::uint32_t IpAddress::v4_value() const noexcept {
  return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
         (std::uint32_t{bytes[2]} << 8) | bytes[3];
}

std::optional<IpAddress> IpAddress::parse(std::string_view text) {
  if (auto v4 = dotted_v4(text)) return IpAddress::v4(*v4);
  if (text.size() > INET6_ADDRSTRLEN) return std::nullopt;
  const std::string copy(text);
  std::array<std::uint8_t, 16> bytes{};
  if (inet_pton(AF_INET6, copy.c_str(), bytes.data()) != 1) return std::nullopt;
  return IpAddress::v6(bytes);
}

std::string IpAddress::to_string() const {
  char buffer[INET6_ADDRSTRLEN] = {};
  inet_ntop(family == Family::V4 ? AF_INET : AF_INET6, bytes.data(), buffer, sizeof buffer);
  return buffer;
}

std::expected<Cidr, std::string> Cidr::parse(std::string_view text) {
  const auto not_a_network = [&] {
    return std::unexpected(fmt::format(
        "`{}` is not a network: write an address and a prefix length, like \"10.0.0.0/8\"", text));
  };
  const auto slash = text.find('/');
  if (slash == std::string_view::npos) return not_a_network();
  const auto address = IpAddress::parse(text.substr(0, slash));
  const auto prefix = unsigned_number(text.substr(slash + 1), 255);
  if (!address || !prefix) return not_a_network();
  if (*prefix > address->width()) {
    return std::unexpected(fmt::format("`{}/{}` has a prefix longer than {} bits",
                                       address->to_string(), *prefix, address->width()));
  }
  Cidr block{*address, static_cast<std::uint8_t>(*prefix)};
  for (std::size_t bit = block.prefix; bit < address->width(); ++bit) {
    if (address->bytes[bit / 8] & (0x80u >> (bit % 8))) {
      return std::unexpected(
          fmt::format("`{}/{}` sets bits past its prefix: write the network address",
                      address->to_string(), block.prefix));
    }
  }
  return block;
}

bool Cidr::contains(const IpAddress& other) const noexcept {
  if (other.family != address.family) return false;
  const std::size_t whole = prefix / 8;
  if (std::memcmp(other.bytes.data(), address.bytes.data(), whole) != 0) return false;
  const std::size_t rest = prefix % 8;
  if (rest == 0) return true;
  const auto mask = static_cast<std::uint8_t>(0xFFu << (8 - rest));
  return (other.bytes[whole] & mask) == (address.bytes[whole] & mask);
}

std::string Cidr::to_string() const { return fmt::format("{}/{}", address.to_string(), prefix); }

std::string HostPattern::to_string() const {
  switch (kind) {
    case Kind::Exact:
      return name;
    case Kind::SubdomainsOf:
      return "*." + name;
    case Kind::Any:
      break;
  }
  return "any-name";
}

std::string NetRule::shown() const {
  std::string out =
      fmt::format("{} {} {} {}:{} {} {}", name(effect), name(operation), join(scheme, "any-scheme"),
                  join(host, "ip-literal"), join(port, "any-port"), join(method, "any-method"),
                  join(address, "any-address"));
  if (!cidr.empty()) out += " in " + join(cidr, "");
  return out;
}

std::string found_text(const nlohmann::json& value) {
  using record::Found;
  switch (value.type()) {
    case nlohmann::json::value_t::string:
      return Found::string(value.get_ref<const std::string&>()).to_string();
    case nlohmann::json::value_t::boolean:
      return Found::boolean(value.get<bool>()).to_string();
    case nlohmann::json::value_t::number_unsigned:
      return Found::unsigned_integer(value.get<std::uint64_t>()).to_string();
    case nlohmann::json::value_t::number_integer:
      return Found::signed_integer(value.get<std::int64_t>()).to_string();
    case nlohmann::json::value_t::number_float:
      return Found::floating(value.get<double>()).to_string();
    case nlohmann::json::value_t::array:
      return Found::sequence().to_string();
    case nlohmann::json::value_t::object:
      return Found::map().to_string();
    default:
      return Found::null().to_string();
  }
}

std::expected<Scheme, std::string> read_scheme_element(const nlohmann::json& value) {
  return text_element<Scheme>(value, parse_scheme);
}
std::expected<Method, std::string> read_method_element(const nlohmann::json& value) {
  return text_element<Method>(value, parse_method);
}
std::expected<AddressClass, std::string> read_address_element(const nlohmann::json& value) {
  return text_element<AddressClass>(value, parse_address_class);
}
std::expected<Cidr, std::string> read_cidr_element(const nlohmann::json& value) {
  return text_element<Cidr>(value, Cidr::parse);
}

std::expected<PortRange, std::string> read_port_element(const nlohmann::json& value) {
  if (value.is_string()) return PortRange::parse(value.get_ref<const std::string&>());
  if (value.is_number_unsigned() || (value.is_number_integer() && value.get<std::int64_t>() >= 0)) {
    const auto port = value.get<std::uint64_t>();
    if (port == 0) {
      return std::unexpected(std::string(
          "`0` is not a port range: ports run from 1 to 65535, the first no greater than the "
          "last"));
    }
    if (port <= 65535)
      return PortRange{static_cast<std::uint16_t>(port), static_cast<std::uint16_t>(port)};
  }
  if (value.is_number())
    return std::unexpected(fmt::format("`{}` is not a port", number_text(value)));
  return std::unexpected(fmt::format(
      "`{}` is not a port: write a number like 443 or a range like \"8000-8999\"", value.dump()));
}

std::expected<HostPattern, std::string> read_host_element(const nlohmann::json& value) {
  std::optional<std::string> exact, subdomains_of;
  std::optional<bool> any;
  const auto read_text = [](const nlohmann::json& v,
                            std::optional<std::string>& out) -> std::expected<void, std::string> {
    if (!v.is_string()) return std::unexpected(invalid_type(v, "a string"));
    out = v.get<std::string>();
    return {};
  };
  const auto read_bool = [](const nlohmann::json& v,
                            std::optional<bool>& out) -> std::expected<void, std::string> {
    if (!v.is_boolean()) return std::unexpected(invalid_type(v, "a boolean"));
    out = v.get<bool>();
    return {};
  };
  std::expected<void, std::string> read;
  if (value.is_object()) {
    for (const auto& [key, member] : value.items()) {
      if (key == "exact") {
        read = read_text(member, exact);
      } else if (key == "subdomains_of") {
        read = read_text(member, subdomains_of);
      } else if (key == "any") {
        read = read_bool(member, any);
      } else {
        return std::unexpected(fmt::format(
            "unknown field `{}`, expected one of `exact`, `subdomains_of`, `any`", key));
      }
      if (!read) return std::unexpected(std::move(read.error()));
    }
  } else if (value.is_array()) {
    if (value.size() > 3) {
      return std::unexpected(
          fmt::format("invalid length {}, expected fewer elements in array", value.size()));
    }
    if (value.size() > 0 && !(read = read_text(value[0], exact)))
      return std::unexpected(read.error());
    if (value.size() > 1 && !(read = read_text(value[1], subdomains_of))) {
      return std::unexpected(read.error());
    }
    if (value.size() > 2 && !(read = read_bool(value[2], any)))
      return std::unexpected(read.error());
  } else {
    return std::unexpected(invalid_type(value, "struct HostMatchTable"));
  }
  const int given = int(exact.has_value()) + int(subdomains_of.has_value()) + int(any.has_value());
  if (given != 1 || any == false) {
    return std::unexpected(
        std::string("`host` is one of `{ exact = \"name\" }`, `{ subdomains_of = \"name\" }` or "
                    "`{ any = true }`"));
  }
  if (any) return HostPattern{HostPattern::Kind::Any, {}};
  const bool is_exact = exact.has_value();
  auto normal = net::normalize_host(is_exact ? *exact : *subdomains_of);
  if (!normal) return std::unexpected(std::move(normal.error()));
  return HostPattern{is_exact ? HostPattern::Kind::Exact : HostPattern::Kind::SubdomainsOf,
                     std::move(*normal)};
}

std::expected<std::vector<Scheme>, std::string> read_scheme_list(const nlohmann::json& value) {
  return read_list<Scheme>(value, read_scheme_element);
}
std::expected<std::vector<HostPattern>, std::string> read_host_list(const nlohmann::json& value) {
  return read_list<HostPattern>(value, read_host_element);
}
std::expected<std::vector<PortRange>, std::string> read_port_list(const nlohmann::json& value) {
  return read_list<PortRange>(value, read_port_element);
}
std::expected<std::vector<Method>, std::string> read_method_list(const nlohmann::json& value) {
  return read_list<Method>(value, read_method_element);
}
std::expected<std::vector<AddressClass>, std::string> read_address_list(
    const nlohmann::json& value) {
  return read_list<AddressClass>(value, read_address_element);
}
std::expected<std::vector<Cidr>, std::string> read_cidr_list(const nlohmann::json& value) {
  return read_list<Cidr>(value, read_cidr_element);
}

}  // namespace velmarin::plugin::contracts::network
