#include "plugin/declarations/network/address/address.hpp"

#include <algorithm>
#include <array>
#include <bit>

namespace velmarin::plugin::declarations::network::address {
namespace {

using K = AddressKind;
using Bytes16 = std::array<std::uint8_t, 16>;

// What a range holds: a kind, or an IPv4 address inside IPv6 (mapped or NAT64).
enum class Holds : std::uint8_t { Kind, Mapped, Nat64 };

struct V4Range {
  std::uint32_t first;
  AddressKind kind;
};

struct V6Range {
  Bytes16 first;
  Holds holds;
  AddressKind kind;
};

constexpr std::uint32_t v4(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
  return (std::uint32_t{a} << 24) | (std::uint32_t{b} << 16) | (std::uint32_t{c} << 8) | d;
}

constexpr Bytes16 v6(std::uint16_t g0, std::uint16_t g1 = 0, std::uint16_t g2 = 0,
                     std::uint16_t g3 = 0, std::uint16_t g4 = 0, std::uint16_t g5 = 0,
                     std::uint16_t g6 = 0, std::uint16_t g7 = 0) {
  const std::uint16_t groups[8] = {g0, g1, g2, g3, g4, g5, g6, g7};
  Bytes16 out{};
  for (int i = 0; i < 8; ++i) {
    out[2 * i] = static_cast<std::uint8_t>(groups[i] >> 8);
    out[2 * i + 1] = static_cast<std::uint8_t>(groups[i]);
  }
  return out;
}

constexpr V6Range kind(Bytes16 first, AddressKind k) { return {first, Holds::Kind, k}; }

constexpr std::array<V4Range, 32> kTableA = {{
    {v4(0, 0, 0, 0), K::Unspecified}, {v4(0, 0, 0, 1), K::Special},
    {v4(1, 0, 0, 0), K::Public},      {v4(10, 0, 0, 0), K::Private},
    {v4(11, 0, 0, 0), K::Public},     {v4(100, 64, 0, 0), K::Shared},
    {v4(100, 128, 0, 0), K::Public},  {v4(127, 0, 0, 0), K::Loopback},
    {v4(128, 0, 0, 0), K::Public},    {v4(169, 254, 0, 0), K::LinkLocal},
    {v4(169, 255, 0, 0), K::Public},  {v4(172, 16, 0, 0), K::Private},
    {v4(172, 32, 0, 0), K::Public},   {v4(192, 0, 0, 0), K::Special},
    {v4(192, 0, 0, 9), K::Public},    {v4(192, 0, 0, 11), K::Special},
    {v4(192, 0, 1, 0), K::Public},    {v4(192, 0, 2, 0), K::Special},
    {v4(192, 0, 3, 0), K::Public},    {v4(192, 88, 99, 0), K::Special},
    {v4(192, 88, 100, 0), K::Public}, {v4(192, 168, 0, 0), K::Private},
    {v4(192, 169, 0, 0), K::Public},  {v4(198, 18, 0, 0), K::Benchmark},
    {v4(198, 20, 0, 0), K::Public},   {v4(198, 51, 100, 0), K::Special},
    {v4(198, 51, 101, 0), K::Public}, {v4(203, 0, 113, 0), K::Special},
    {v4(203, 0, 114, 0), K::Public},  {v4(224, 0, 0, 0), K::Multicast},
    {v4(240, 0, 0, 0), K::Special},   {v4(255, 255, 255, 255), K::Broadcast},
}};

constexpr std::array<V6Range, 30> kTableB = {{
    kind(v6(0), K::Unspecified),
    kind(v6(0, 0, 0, 0, 0, 0, 0, 1), K::Loopback),
    kind(v6(0, 0, 0, 0, 0, 0, 0, 2), K::Special),
    {v6(0, 0, 0, 0, 0, 0xffff, 0, 0), Holds::Mapped, K::Special},
    kind(v6(0, 0, 0, 0, 1, 0, 0, 0), K::Special),
    {v6(0x64, 0xff9b), Holds::Nat64, K::Special},
    kind(v6(0x64, 0xff9b, 0, 0, 0, 1, 0, 0), K::Special),
    kind(v6(0x2000), K::Public),
    kind(v6(0x2001), K::Special),
    kind(v6(0x2001, 1, 0, 0, 0, 0, 0, 1), K::Public),
    kind(v6(0x2001, 1, 0, 0, 0, 0, 0, 4), K::Special),
    kind(v6(0x2001, 3), K::Public),
    kind(v6(0x2001, 4), K::Special),
    kind(v6(0x2001, 4, 0x112), K::Public),
    kind(v6(0x2001, 4, 0x113), K::Special),
    kind(v6(0x2001, 0x20), K::Public),
    kind(v6(0x2001, 0x40), K::Special),
    kind(v6(0x2001, 0x200), K::Public),
    kind(v6(0x2001, 0xdb8), K::Special),
    kind(v6(0x2001, 0xdb9), K::Public),
    kind(v6(0x2002), K::Special),
    kind(v6(0x2003), K::Public),
    kind(v6(0x3fff), K::Special),
    kind(v6(0x3fff, 0x1000), K::Public),
    kind(v6(0x4000), K::Special),
    kind(v6(0xfc00), K::Private),
    kind(v6(0xfe00), K::Special),
    kind(v6(0xfe80), K::LinkLocal),
    kind(v6(0xfec0), K::Special),
    kind(v6(0xff00), K::Multicast),
}};

static_assert(std::is_sorted(kTableA.begin(), kTableA.end(),
                             [](const V4Range& a, const V4Range& b) { return a.first < b.first; }));
static_assert(std::is_sorted(kTableB.begin(), kTableB.end(),
                             [](const V6Range& a, const V6Range& b) { return a.first < b.first; }));

// The last range whose first address is not above the address.
std::size_t row_a(std::uint32_t address) {
  const auto it = std::upper_bound(kTableA.begin(), kTableA.end(), address,
                                   [](std::uint32_t a, const V4Range& r) { return a < r.first; });
  return static_cast<std::size_t>(it - kTableA.begin()) - 1;
}

std::size_t row_b(const Bytes16& address) {
  const auto it = std::upper_bound(kTableB.begin(), kTableB.end(), address,
                                   [](const Bytes16& a, const V6Range& r) { return a < r.first; });
  return static_cast<std::size_t>(it - kTableB.begin()) - 1;
}

std::uint32_t low32(const Bytes16& b) { return v4(b[12], b[13], b[14], b[15]); }

Bytes16 minus_one(Bytes16 b) {
  for (int i = 15; i >= 0; --i) {
    if (b[i]-- != 0) break;
  }
  return b;
}

Bytes16 last_b(std::size_t row) {
  if (row + 1 < kTableB.size()) return minus_one(kTableB[row + 1].first);
  Bytes16 all;
  all.fill(0xFF);
  return all;
}

void add_v4_kinds(std::uint32_t first, std::uint32_t last, KindSet& set) {
  for (std::size_t row = row_a(first); row < kTableA.size() && kTableA[row].first <= last; ++row) {
    set.insert(kTableA[row].kind);
  }
}

}  // namespace

std::string_view name(AddressKind k) noexcept {
  static constexpr std::array<std::string_view, kAddressKindCount> kNames = {
      "public",  "private",   "loopback",  "link_local",  "shared",
      "special", "benchmark", "Multicast", "Unspecified", "Broadcast"};
  return kNames[static_cast<std::size_t>(k)];
}

bool is_class(AddressKind k) noexcept {
  return static_cast<std::uint8_t>(k) < contracts::network::kAddressClassCount;
}

AddressClass class_of(AddressKind k) noexcept { return static_cast<AddressClass>(k); }

std::size_t KindSet::size() const noexcept {
  return static_cast<std::size_t>(std::popcount(bits_));
}

ClassifiedAddress classify_ip(const IpAddress& address) noexcept {
  if (address.family == IpAddress::Family::V4) {
    return {address, Via::Direct, kTableA[row_a(address.v4_value())].kind};
  }
  const V6Range& range = kTableB[row_b(address.bytes)];
  switch (range.holds) {
    case Holds::Kind:
      return {address, Via::Direct, range.kind};
    case Holds::Mapped:
      return {address, Via::Ipv4Mapped, kTableA[row_a(low32(address.bytes))].kind};
    case Holds::Nat64:
      return {address, Via::Nat64, kTableA[row_a(low32(address.bytes))].kind};
  }
  return {address, Via::Direct, range.kind};
}

KindSet cidr_classes(const Cidr& block) {
  KindSet set;
  if (block.address.family == IpAddress::Family::V4) {
    const std::uint32_t first = block.address.v4_value();
    const std::uint32_t host = block.prefix >= 32 ? 0 : (0xFFFFFFFFu >> block.prefix);
    add_v4_kinds(first, first | host, set);
    return set;
  }
  const Bytes16 first = block.address.bytes;
  Bytes16 last = first;
  for (std::size_t bit = block.prefix; bit < 128; ++bit)
    last[bit / 8] |= std::uint8_t(0x80u >> (bit % 8));
  for (std::size_t row = row_b(first); row < kTableB.size() && kTableB[row].first <= last; ++row) {
    const V6Range& range = kTableB[row];
    if (range.holds == Holds::Kind) {
      set.insert(range.kind);
      continue;
    }
    const Bytes16 start = std::max(range.first, first);
    const Bytes16 end = std::min(last_b(row), last);
    add_v4_kinds(low32(start), low32(end), set);
  }
  return set;
}

}  // namespace velmarin::plugin::declarations::network::address
