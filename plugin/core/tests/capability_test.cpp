#include "plugin/core/capability.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "plugin/core/extension_capability.hpp"
#include "plugin/core/grant.hpp"

namespace velmarin::plugin {
namespace {

TEST(CapabilityTest, ParseIsExact) {
  EXPECT_EQ(Capability::parse("notify"), Capability{0x400000});
  for (auto bad : {"Notify", "net", "", " log", "DEFAULT_TIER"}) {
    EXPECT_FALSE(Capability::parse(bad)) << bad;
  }
  EXPECT_EQ(Grant::parse("net"), Grant{0x4});
  EXPECT_FALSE(Grant::parse("net.http"));
  for (const auto& row : capability_table()) {
    EXPECT_EQ(Capability::parse(row.name)->as_str(), row.name);
  }
  EXPECT_FALSE((Capability{Capability::LOG | Capability::TIME}).as_str());
  EXPECT_FALSE(Capability{0x4}.as_str());
}

TEST(CapabilityTest, TextForms) {
  EXPECT_EQ((Capability{Capability::FS_READ | Capability::LOG}).to_string(), "log, fs.read");
  EXPECT_EQ(Capability{}.to_string(), "(none)");
  EXPECT_EQ(Capability{0x4}.to_string(), "(none)");
  EXPECT_EQ((Grant{Grant::UI | Grant::CLIPBOARD_WRITE | Grant::NET}).to_string(),
            "net, clipboard.write, ui");
  EXPECT_EQ(Grant{}.to_string(), "(none)");
}

TEST(CapabilityTest, DebugForms) {
  EXPECT_EQ((Capability{Capability::LOG | Capability::TIME}).debug_form(),
            "Capability(LOG | TIME)");
  EXPECT_EQ(Capability{}.debug_form(), "Capability(0x0)");
  EXPECT_EQ(Capability{0x5}.debug_form(), "Capability(LOG | 0x4)");
  EXPECT_EQ(Capability{Capability::DEFAULT_TIER}.debug_form(),
            "Capability(LOG | TIME | RANDOM | LOCALE)");
  EXPECT_EQ(Capability{Capability::LOG}.debug_form(true), "Capability(\n    LOG,\n)");
  EXPECT_EQ((Grant{Grant::NET | Grant::UI}).flag_list(), "NET | UI");
  EXPECT_EQ(Grant{0x80}.flag_list(), "0x80");
  EXPECT_EQ(Grant{0x81}.flag_list(), "FS_READ | 0x80");
  EXPECT_EQ(Grant{}.flag_list(), "");
}

TEST(CapabilityTest, PermissionsOfCapabilities) {
  EXPECT_EQ(Capability{Capability::MCP_CALL_TOOL}.permission(), Grant{Grant::NET});
  for (auto c : {Capability::LLM_CHAT, Capability::LLM_EMBED, Capability::OCR_RECOGNIZE}) {
    EXPECT_TRUE(Capability{c}.permission().empty());
    EXPECT_TRUE(Capability{c}.intersects(Capability::PRIVILEGED_TIER));
  }
  EXPECT_TRUE((Capability{Capability::FS_READ | Capability::NET_HTTP}).permission().empty());
}

TEST(CapabilityTest, RequirementNamesSortedByBytes) {
  auto names = requirement_names(Capability{Capability::FS_READ | Capability::FS_WRITE}, {});
  EXPECT_EQ(names.required, (std::vector<std::string>{"fs.read", "fs.write"}));
  EXPECT_TRUE(names.optional.empty());
  names =
      requirement_names(Capability{Capability::TIME | Capability::CONFIG | Capability::LOG}, {});
  EXPECT_EQ(names.required, (std::vector<std::string>{"config", "log", "time"}));
  names = std::move(names).extend({"vendorx.a.b", "log"}, {"z.y.x"});
  EXPECT_EQ(names.required, (std::vector<std::string>{"config", "log", "time", "vendorx.a.b"}));
  EXPECT_EQ(names.optional, (std::vector<std::string>{"z.y.x"}));
}

TEST(ExtensionCapabilityTest, NameRule) {
  for (auto ok : {"vendorx.notes.append", "vendor-x.a_b.c-d", "events.a.b"}) {
    EXPECT_TRUE(extension_capability::check_name(ok)) << ok;
  }
  std::string long_name = "vendorx.notes." + std::string(250, 'a');
  for (std::string bad :
       {"vendorx.notes", "vendorx.notes.append.more", "vendorx..append", "Vendorx.notes.append",
        "1vendor.notes.append", "fs.extra.read", "event.more.x", "open_url.a.b", "system.a.b",
        "host.a.b", long_name.c_str()}) {
    auto r = extension_capability::check_name(bad);
    ASSERT_FALSE(r) << bad;
    EXPECT_EQ(r.error().message, "invalid or reserved host extension capability '" + bad + "'");
    EXPECT_EQ(r.error().code, ErrorCode::InvalidInput);
    EXPECT_TRUE(r.error().details.empty());
  }
}

TEST(ExtensionCapabilityTest, RegistryRules) {
  ExtensionCapabilityRegistry reg("velmarin");
  auto key = reg.register_capability({"velmarin.alias.write", CapabilityTier::Standard, {}});
  ASSERT_TRUE(key);
  EXPECT_EQ(*key, ExtensionCapabilityKey::of_name("velmarin.alias.write"));
  struct Case {
    ExtensionCapabilitySpec spec;
    const char* message;
  };
  const Case cases[] = {
      {{"velmarin.alias.write", CapabilityTier::Standard, {}},
       "host extension capability 'velmarin.alias.write' is registered twice"},
      {{"other.alias.write", CapabilityTier::Standard, {}},
       "host extension capability 'other.alias.write' is outside namespace 'velmarin'"},
      {{"velmarin.a.b", CapabilityTier::Default, {}},
       "host extension capabilities must be Standard or Privileged"},
      {{"velmarin.a.b", CapabilityTier::Privileged, {}},
       "privileged host extension capability requires a permission"},
      {{"velmarin.a.b", CapabilityTier::Standard, Grant{Grant::NET}},
       "standard host extension capability cannot require permissions"},
  };
  for (const auto& c : cases) {
    auto r = reg.register_capability(c.spec);
    ASSERT_FALSE(r) << c.message;
    EXPECT_EQ(r.error().message, c.message);
  }
  EXPECT_TRUE(reg.register_capability({"velmarin.a.b", CapabilityTier::Privileged, {Grant::UI}}));
  EXPECT_FALSE(ExtensionCapabilityRegistry("x").check_required({"velmarin.a.b"}));
  EXPECT_TRUE(ExtensionCapabilityRegistry("x").resolve_known({"velmarin.a.b"}).empty());
}

TEST(ExtensionCapabilityTest, DeclaredLists) {
  auto twice = validate_extension_capabilities({"vendorx.a.b"}, {"vendorx.a.b"});
  ASSERT_FALSE(twice);
  EXPECT_EQ(twice.error().message, "host extension capability 'vendorx.a.b' is declared twice");
  std::vector<std::string> many;
  for (int i = 0; i < 256; ++i) many.push_back("vendorx.a.n" + std::to_string(i));
  EXPECT_TRUE(validate_extension_capabilities(many, {}));
  many.push_back("BAD");
  auto too_many = validate_extension_capabilities(many, {});
  ASSERT_FALSE(too_many);
  EXPECT_EQ(too_many.error().message, "too many host extension capabilities");
}

TEST(ExtensionCapabilityTest, KeyListOperations) {
  auto k = [](std::uint64_t v) { return ExtensionCapabilityKey{0, v}; };
  KeyList a{k(1), k(3)}, b{k(2), k(3)};
  EXPECT_EQ(key_union(a, b), (KeyList{k(1), k(2), k(3)}));
  EXPECT_EQ(key_intersection(a, b), (KeyList{k(3)}));
  EXPECT_EQ(key_difference(a, b), (KeyList{k(1)}));
  EXPECT_EQ(normalize_keys({k(3), k(1), k(3)}), (KeyList{k(1), k(3)}));
  EXPECT_LT((ExtensionCapabilityKey{0, ~0ull}), (ExtensionCapabilityKey{1, 0}));
}

class GuardTest : public ::testing::Test {
 protected:
  AccessGuard guard(Capability granted, Capability declared, Grant permissions) {
    AccessGuardParts parts;
    parts.plugin_id = "p";
    parts.capabilities = granted;
    parts.declared = declared;
    parts.permissions = permissions;
    parts.usage = usage;
    parts.extension_registry = registry;
    parts.extension_capabilities = granted_ext;
    parts.declared_extensions = declared_ext;
    return AccessGuard(std::move(parts));
  }
  std::shared_ptr<UsageRecord> usage = std::make_shared<UsageRecord>();
  std::shared_ptr<ExtensionCapabilityRegistry> registry =
      std::make_shared<ExtensionCapabilityRegistry>("velmarin");
  KeyList granted_ext, declared_ext;
};

TEST_F(GuardTest, TiersAndRefusals) {
  auto g = guard({}, {}, {});
  for (auto c : {Capability::LOG, Capability::TIME, Capability::RANDOM, Capability::LOCALE}) {
    EXPECT_TRUE(g.require_capability({c}));
  }
  auto config = g.require_capability({Capability::CONFIG});
  ASSERT_FALSE(config);
  EXPECT_EQ(config.error().message,
            "plugin 'p' has not declared capability 'config' (required for this API call)");
  EXPECT_EQ(config.error().code, ErrorCode::PermissionDenied);

  auto withheld = guard({}, {Capability::FS_READ}, {}).require_capability({Capability::FS_READ});
  ASSERT_FALSE(withheld);
  EXPECT_EQ(withheld.error().message,
            "plugin 'p' declares capability 'fs.read', but the call that reached it was not "
            "granted it");
}

TEST_F(GuardTest, PermissionsAndDisclosure) {
  auto g = guard({Capability::FS_READ | Capability::FS_WRITE}, {}, {Grant::FS_WRITE});
  EXPECT_TRUE(g.require_capability({Capability::FS_READ}));
  auto r = guard({Capability::FS_WRITE}, {}, {Grant::FS_READ})
               .require_capability({Capability::FS_WRITE});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message,
            "plugin 'p' requires permission 'fs.write' for capability 'fs.write', but it was not "
            "granted");
  EXPECT_TRUE(guard({Capability::LLM_CHAT}, {}, {}).require_capability({Capability::LLM_CHAT}));

  EXPECT_FALSE(guard({Capability::NOTIFY}, {}, {}).require_capability({Capability::NOTIFY}));
  EXPECT_TRUE(usage->disclosed().empty());
  EXPECT_TRUE(
      guard({Capability::NOTIFY}, {}, {Grant::UI}).require_capability({Capability::NOTIFY}));
  EXPECT_EQ(usage->disclosed(), Capability{Capability::NOTIFY});
  EXPECT_TRUE(guard({}, {}, {}).require_capability({Capability::LOG}));
  EXPECT_EQ(usage->disclosed(), Capability{Capability::NOTIFY});
}

TEST_F(GuardTest, FunctionRequirements) {
  auto g = guard({Capability::CONFIG}, {}, {});
  EXPECT_TRUE(check_function_requirements({Capability::CONFIG}, {Capability::STORE}, g));
  auto denied = check_function_requirements({Capability::STORE}, {}, g);
  ASSERT_FALSE(denied);
  EXPECT_EQ(denied.error().code, ErrorCode::PermissionDenied);
  EXPECT_EQ(denied.error().details.at("kind"), "caller_denied");
  EXPECT_EQ(denied.error().details.at("execution"), "not_started");
  auto unknown = check_function_requirements({}, {0x4}, g);
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error().message, "function requirements contain unknown capabilities");
  EXPECT_EQ(unknown.error().details.at("kind"), "invalid_input");
}

TEST_F(GuardTest, ExtensionCapabilities) {
  auto std_key =
      *registry->register_capability({"velmarin.alias.write", CapabilityTier::Standard, {}});
  auto priv_key = *registry->register_capability(
      {"velmarin.net.fetch", CapabilityTier::Privileged, {Grant::NET}});
  auto unknown = ExtensionCapabilityKey::of_name("velmarin.none.x");
  granted_ext = {std_key, priv_key};
  auto g = guard({}, {}, {});
  EXPECT_TRUE(g.require_extension_capability(std_key));
  EXPECT_EQ(g.require_extension_capability(priv_key).error().message,
            "plugin 'p' requires permission 'net' for host extension capability "
            "'velmarin.net.fetch'");
  EXPECT_EQ(g.require_extension_capability(unknown).error().message,
            "host extension capability is not registered");
  granted_ext = {};
  declared_ext = {std_key};
  auto narrowed = guard({}, {}, {});
  EXPECT_EQ(narrowed.require_extension_capability(std_key).error().message,
            "plugin 'p' cannot use host extension capability 'velmarin.alias.write': the calling "
            "tree did not grant it");
  EXPECT_EQ(narrowed.require_extension_capability(priv_key).error().message,
            "plugin 'p' cannot use host extension capability 'velmarin.net.fetch': the program "
            "did not declare it");
}

TEST(UsageRecordTest, OpenedUrlsOncePerLinkAtMostSixteen) {
  UsageRecord record;
  record.record_opened_url("https://a");
  record.record_opened_url("https://a");
  for (int i = 0; i < 20; ++i) record.record_opened_url("https://" + std::to_string(i));
  auto urls = record.opened_urls();
  ASSERT_EQ(urls.size(), 16u);
  EXPECT_EQ(urls.front(), "https://a");
  EXPECT_EQ(urls.back(), "https://14");
}

TEST(FileAreaTest, DuplicateIsIndependent) {
  EXPECT_EQ(duplicate_area_handle({}).value(), std::nullopt);
  const int fd = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  auto dup = duplicate_area_handle({fd});
  ASSERT_TRUE(dup && *dup);
  EXPECT_NE(**dup, fd);
  EXPECT_TRUE(::fcntl(**dup, F_GETFD) & FD_CLOEXEC);
  ::close(fd);
  EXPECT_EQ(::fcntl(**dup, F_GETFD) >= 0, true);
  ::close(**dup);
  EXPECT_FALSE(duplicate_area_handle({fd}));
}

}  // namespace
}  // namespace velmarin::plugin
