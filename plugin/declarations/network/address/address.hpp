#pragma once

// Address classes: what kind of address a request resolves to, by two sorted constant tables
// (IPv4 and IPv6, each range running to the next one's first address), and the kinds a CIDR
// block reaches. IPv4-mapped and NAT64 addresses are classified by the IPv4 address they
// carry. Classifying allocates nothing: a bisection over a constant array.

#include <cstdint>
#include <string_view>

#include "plugin/contracts/network_fields.hpp"

namespace velmarin::plugin::declarations::network::address {

using contracts::network::AddressClass;
using contracts::network::Cidr;
using contracts::network::IpAddress;

// The classes 0 to 6 of AddressClass, then three kinds no rule can name.
enum class AddressKind : std::uint8_t {
  Public,
  Private,
  Loopback,
  LinkLocal,
  Shared,
  Special,
  Benchmark,
  Multicast,
  Unspecified,
  Broadcast,
};

inline constexpr std::size_t kAddressKindCount = 10;

std::string_view name(AddressKind kind) noexcept;
// The class of a kind 0 to 6.
AddressClass class_of(AddressKind kind) noexcept;
bool is_class(AddressKind kind) noexcept;

enum class Via : std::uint8_t { Direct, Ipv4Mapped, Nat64 };

struct ClassifiedAddress {
  IpAddress address;
  Via via = Via::Direct;
  AddressKind kind = AddressKind::Public;
  friend bool operator==(const ClassifiedAddress&, const ClassifiedAddress&) = default;
};

ClassifiedAddress classify_ip(const IpAddress& address) noexcept;

// A set of kinds, ordered by kind.
class KindSet {
 public:
  void insert(AddressKind kind) noexcept { bits_ |= std::uint16_t(1u << unsigned(kind)); }
  bool contains(AddressKind kind) const noexcept { return bits_ & (1u << unsigned(kind)); }
  std::size_t size() const noexcept;
  bool empty() const noexcept { return bits_ == 0; }
  friend bool operator==(KindSet, KindSet) = default;

 private:
  std::uint16_t bits_ = 0;
};

// Every kind that an address of the block falls into.
KindSet cidr_classes(const Cidr& block);

}  // namespace velmarin::plugin::declarations::network::address
