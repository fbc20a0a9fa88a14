#include "plugin/declarations/network/address/address.hpp"

#include <gtest/gtest.h>

namespace velmarin::plugin::declarations::network::address {
namespace {

using K = AddressKind;

ClassifiedAddress classify(const char* text) { return classify_ip(*IpAddress::parse(text)); }

KindSet kinds(std::initializer_list<AddressKind> list) {
  KindSet set;
  for (auto k : list) set.insert(k);
  return set;
}

TEST(AddressTest, ClassifiesIpv4ByTableA) {
  const std::pair<const char*, AddressKind> cases[] = {
      {"192.0.0.9", K::Public},          {"192.0.0.10", K::Public},
      {"192.0.0.8", K::Special},         {"192.0.0.11", K::Special},
      {"0.0.0.0", K::Unspecified},       {"0.0.0.1", K::Special},
      {"255.255.255.255", K::Broadcast}, {"255.255.255.254", K::Special},
      {"224.0.0.1", K::Multicast},       {"100.64.0.1", K::Shared},
      {"198.19.255.255", K::Benchmark},  {"198.20.0.0", K::Public},
      {"10.1.2.3", K::Private},          {"127.0.0.1", K::Loopback},
      {"169.254.1.1", K::LinkLocal},     {"8.8.8.8", K::Public},
  };
  for (const auto& [text, kind] : cases) {
    EXPECT_EQ(classify(text).kind, kind) << text;
    EXPECT_EQ(classify(text).via, Via::Direct) << text;
  }
}

TEST(AddressTest, ClassifiesIpv6ByTableBAndEmbeddedIpv4) {
  struct Case {
    const char* text;
    AddressKind kind;
    Via via;
  };
  const Case cases[] = {
      {"::ffff:10.1.2.3", K::Private, Via::Ipv4Mapped},
      {"64:ff9b::808:808", K::Public, Via::Nat64},
      {"64:ff9b::a00:1", K::Private, Via::Nat64},
      {"64:ff9b::1:0:0", K::Special, Via::Direct},
      {"::", K::Unspecified, Via::Direct},
      {"::1", K::Loopback, Via::Direct},
      {"2001:db8::1", K::Special, Via::Direct},
      {"2001:1::2", K::Public, Via::Direct},
      {"fd00::1", K::Private, Via::Direct},
      {"fe80::1", K::LinkLocal, Via::Direct},
      {"ff02::1", K::Multicast, Via::Direct},
      {"2003::1", K::Public, Via::Direct},
      {"2001:1::", K::Special, Via::Direct},
      {"ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", K::Multicast, Via::Direct},
  };
  for (const auto& c : cases) {
    const auto got = classify(c.text);
    EXPECT_EQ(got.kind, c.kind) << c.text;
    EXPECT_EQ(got.via, c.via) << c.text;
    EXPECT_EQ(got.address, *IpAddress::parse(c.text));
  }
}

TEST(AddressTest, KindsABlockReaches) {
  const auto classes = [](const char* text) { return cidr_classes(*Cidr::parse(text)); };
  EXPECT_EQ(classes("10.0.0.0/8"), kinds({K::Private}));
  EXPECT_EQ(classes("100.0.0.0/8"), kinds({K::Public, K::Shared}));
  EXPECT_EQ(classes("0.0.0.0/8"), kinds({K::Special, K::Unspecified}));
  const KindSet every_v4 =
      kinds({K::Public, K::Private, K::Loopback, K::LinkLocal, K::Shared, K::Special, K::Benchmark,
             K::Multicast, K::Unspecified, K::Broadcast});
  EXPECT_EQ(classes("0.0.0.0/0"), every_v4);
  EXPECT_EQ(classes("::ffff:0:0/96"), every_v4);
  EXPECT_EQ(classes("64:ff9b::/120"), kinds({K::Special, K::Unspecified}));
  EXPECT_EQ(classes("255.255.255.255/32"), kinds({K::Broadcast}));
  EXPECT_EQ(classes("fe80::/10"), kinds({K::LinkLocal}));
  EXPECT_EQ(classes("::1/128"), kinds({K::Loopback}));
  EXPECT_EQ(classes("2001::/16").size(), 2u);
}

}  // namespace
}  // namespace velmarin::plugin::declarations::network::address
