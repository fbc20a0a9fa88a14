#include "plugin/codec/abi.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "plugin/codec/envelope.hpp"
#include "plugin/codec/layout.hpp"
#include "plugin/core/canonical_json.hpp"

namespace velmarin::plugin::codec {
namespace {

// The document is fixed to the byte: any change makes every package built for it unloadable.
constexpr std::string_view kDocument =
    R"({"backend":"wasm","codec":"fory-xlang/1.7.1/plw-1","envelope":{"call_req":{"closed":false,"fields":[{"name":"input","type":{"closed":false,"fields":[{"name":"opts","type":{"kind":"bytes"}},{"name":"req","omittable":true,"type":{"inner":{"kind":"bytes"},"kind":"option"}}],"kind":"struct"}},{"name":"target","type":{"closed":false,"kind":"enum","tag":{"kind":"external"},"variants":[{"name":"function","shape":{"fields":[{"name":"function","type":{"kind":"string"}},{"name":"program","type":{"kind":"string"}}],"kind":"struct"}},{"name":"operation","shape":{"fields":[{"name":"id","type":{"kind":"string"}},{"name":"version","type":{"kind":"number","width":"u32"}}],"kind":"struct"}}]}}],"kind":"struct"},"input":{"closed":false,"fields":[{"name":"opts","type":{"kind":"bytes"}},{"name":"req","omittable":true,"type":{"inner":{"kind":"bytes"},"kind":"option"}}],"kind":"struct"},"outcome":{"closed":false,"kind":"enum","tag":{"kind":"external"},"variants":[{"name":"err","shape":{"inner":{"closed":false,"fields":[{"name":"code","type":{"closed":false,"kind":"enum","tag":{"kind":"external"},"variants":[{"name":"ConfigurationError"},{"name":"DeserializationFailed"},{"name":"ExecutionFailed"},{"name":"FunctionNotFound"},{"name":"InitializationFailed"},{"name":"InvalidInput"},{"name":"InvalidOutput"},{"name":"NetworkError"},{"name":"PermissionDenied"},{"name":"PluginLoadFailed"},{"name":"PluginLockFailed"},{"name":"PluginNotFound"},{"name":"ResourceLimitExceeded"},{"name":"SerializationFailed"},{"name":"Timeout"},{"name":"Unknown"},{"name":"UnsupportedUtiType"},{"name":"VersionMismatch"}]}},{"name":"details","omittable":true,"type":{"inner":{"kind":"dynamic"},"kind":"option"}},{"name":"message","type":{"kind":"string"}},{"name":"retryable","type":{"kind":"bool"}}],"kind":"struct"},"kind":"newtype"}},{"name":"ok","shape":{"inner":{"inner":{"kind":"bytes"},"kind":"option"},"kind":"newtype"}}]}},"exports":{"function":{"params":["i32"],"results":[]},"input":"first_waiting_result","memory":"memory"},"imports":[{"module":"plw","name":"call","params":["i32","i32"],"results":["i32"]},{"module":"plw","name":"take","params":["i32","i32"],"results":[]},{"module":"plw","name":"ret","params":["i32","i32"],"results":[]}],"status":[{"code":-1,"name":"not_allowed","ran":false},{"code":-2,"name":"request_too_large","ran":false},{"code":-3,"name":"over_budget","ran":false},{"code":-4,"name":"cancelled","ran":false},{"code":-5,"name":"malformed","ran":false},{"code":-6,"name":"result_dropped","ran":true},{"code":-7,"name":"unavailable","ran":false}]})";

TEST(Abi, TheCanonicalDocumentToTheByte) {
  const auto bytes = canonical_bytes(describe(), std::numeric_limits<std::uint64_t>::max());
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->size(), 2557u);
  EXPECT_EQ(*bytes, kDocument);
  const ContentHash s = surface();
  const auto* computed = std::get_if<ComputedHash>(&s);
  ASSERT_TRUE(computed);
  EXPECT_EQ(computed->algo, HashAlgo::Sha256);
  EXPECT_EQ(computed->hex, sha256_hex(kDocument));
  EXPECT_EQ(computed->hex.size(), 64u);
  EXPECT_EQ(surface(), s);
}

// The constant layouts of the envelope are the layouts of the published types.
TEST(Abi, ConstantLayoutsAreTheLayoutsOfTheEnvelopeTypes) {
  auto layout_of = [](TypeResult type) {
    std::uint32_t counter = 0;
    return Layout::from_type_node(type.value(), counter, false);
  };
  EXPECT_EQ(layout_of(ir_of_call_req(0)), call_request_layout());
  EXPECT_EQ(layout_of(ir_of_input(0)), input_layout());
  EXPECT_EQ(layout_of(ir_of_outcome(0)), outcome_layout());
  EXPECT_EQ(layout_of(ir_of_error_code(0)), error_code_layout());
}

TEST(Abi, BuildersRefusePastTheDepthLimit) {
  EXPECT_TRUE(ir_of_error_code(64));
  EXPECT_EQ(ir_of_error_code(65).error().to_string(), "contract IR exceeds the 64-level depth limit");
  EXPECT_EQ(ir_of_outcome(63).error().to_string(), "contract IR exceeds the 64-level depth limit");
  EXPECT_EQ(ir_of_call_req(64).error().to_string(), "contract IR exceeds the 64-level depth limit");
}

}  // namespace
}  // namespace velmarin::plugin::codec
