#include "plugin/codec/diagnostic.hpp"

#include <gtest/gtest.h>

#include "plugin/core/ir_error.hpp"

namespace velmarin::plugin::codec {
namespace {

TEST(DiagnosticForms, HashesAndContractErrors) {
  EXPECT_EQ(debug_form(ContentHash(UnknownHash{})), "Unknown");
  EXPECT_EQ(debug_form(ContentHash(ComputedHash{HashAlgo::Blake3, "ab"})),
            "Computed { algo: Blake3, hex: \"ab\" }");
  EXPECT_EQ(debug_form(ContentHash(ComputedHash{HashAlgo::Sha256, "cd"})),
            "Computed { algo: Sha256, hex: \"cd\" }");
  // Contract errors print through the core model's forms: a kind with named fields, one with an
  // unnamed field, a name holding a quote.
  EXPECT_EQ(IrError(IrError::DepthLimit{64}).debug_form(), "DepthLimit { limit: 64 }");
  EXPECT_EQ(IrError(IrError::IoProjection{SchemaError::InvalidSchemaRoot{"input"}}).debug_form(),
            "IoProjection(InvalidSchemaRoot { field: \"input\" })");
  EXPECT_EQ(IrError(IrError::DuplicateName{"a\"b"}).debug_form(),
            "DuplicateName { name: \"a\\\"b\" }");
  EXPECT_EQ(IrError(IrError::NestedOption{}).debug_form(), "NestedOption");
}

}  // namespace
}  // namespace velmarin::plugin::codec
