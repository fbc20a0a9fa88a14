#include "standin/testing.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace velmarin::platform {
namespace {

class CredentialStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { standin::testing::reset(); }
  void TearDown() override { standin::testing::reset(); }

  static Credential generic(std::u16string target, std::vector<std::uint8_t> blob) {
    Credential c;
    c.target_name = std::move(target);
    c.credential_blob = std::move(blob);
    return c;
  }
};

TEST_F(CredentialStoreTest, WriteReadReplaceDelete) {
  ASSERT_TRUE(cred_write(generic(u"svc:one", {1, 2})));
  Credential got;
  ASSERT_TRUE(cred_read(u"svc:one", kCredTypeGeneric, got));
  EXPECT_EQ(got.credential_blob, (std::vector<std::uint8_t>{1, 2}));

  // Target names are compared without regard to letter case, as the system does.
  ASSERT_TRUE(cred_write(generic(u"SVC:ONE", {3})));
  ASSERT_EQ(standin::testing::entries().size(), 1u);
  ASSERT_TRUE(cred_read(u"svc:one", kCredTypeGeneric, got));
  EXPECT_EQ(got.credential_blob, (std::vector<std::uint8_t>{3}));

  ASSERT_TRUE(cred_delete(u"Svc:One", kCredTypeGeneric));
  EXPECT_FALSE(cred_read(u"svc:one", kCredTypeGeneric, got));
  EXPECT_EQ(last_error(), kErrorNotFound);
  EXPECT_FALSE(cred_delete(u"svc:one", kCredTypeGeneric));
  EXPECT_EQ(last_error(), kErrorNotFound);
}

TEST_F(CredentialStoreTest, RefusesWhatTheSystemRefuses) {
  Credential got;
  EXPECT_FALSE(cred_write(generic(u"", {1})));
  EXPECT_EQ(last_error(), kErrorInvalidParameter);
  EXPECT_FALSE(
      cred_write(generic(u"big", std::vector<std::uint8_t>(kCredMaxCredentialBlobSize + 1))));
  EXPECT_EQ(last_error(), kErrorInvalidParameter);
  EXPECT_TRUE(cred_write(generic(u"max", std::vector<std::uint8_t>(kCredMaxCredentialBlobSize))));
  Credential other_type = generic(u"x", {1});
  other_type.type = 2;
  EXPECT_FALSE(cred_write(other_type));
  EXPECT_EQ(last_error(), kErrorInvalidParameter);
  EXPECT_FALSE(cred_read(u"max", 2, got));
  EXPECT_EQ(last_error(), kErrorInvalidParameter);
  EXPECT_EQ(standin::testing::entries().size(), 1u);
}

TEST_F(CredentialStoreTest, InjectedFailuresChangeNothing) {
  ASSERT_TRUE(cred_write(generic(u"a", {1})));
  standin::testing::fail_next(standin::testing::Call::write, 5);
  EXPECT_FALSE(cred_write(generic(u"a", {2})));
  EXPECT_EQ(last_error(), 5u);
  standin::testing::fail_next(standin::testing::Call::remove, 5);
  EXPECT_FALSE(cred_delete(u"a", kCredTypeGeneric));

  Credential got;
  ASSERT_TRUE(cred_read(u"a", kCredTypeGeneric, got));  // the failures were used up
  EXPECT_EQ(got.credential_blob, (std::vector<std::uint8_t>{1}));

  standin::testing::set_unavailable(true);
  EXPECT_FALSE(cred_read(u"a", kCredTypeGeneric, got));
  EXPECT_EQ(last_error(), kErrorNoSuchLogonSession);
  standin::testing::set_unavailable(false);
  EXPECT_TRUE(cred_read(u"a", kCredTypeGeneric, got));
}

TEST_F(CredentialStoreTest, SystemMessages) {
  EXPECT_EQ(system_message(kErrorNotFound), "Element not found.");
  EXPECT_EQ(system_message(4242), "Unknown error 4242.");
}

}  // namespace
}  // namespace velmarin::platform
