#include "plugin/core/remote_failure.hpp"

#include <array>

#include "base/expected.hpp"
#include "plugin/core/typed.hpp"

namespace velmarin::plugin {
namespace {

std::array<std::string_view, kErrorCodeCount> variant_names() {
  std::array<std::string_view, kErrorCodeCount> names{};
  for (std::size_t i = 0; i < kErrorCodeCount; ++i) {
    names[i] = variant_name(static_cast<ErrorCode>(i));
  }
  return names;
}

}  // namespace

record::Result<ErrorCode> error_code_from_variant(std::string_view name) {
  if (auto code = error_code_from_variant_name(name)) return *code;
  static const auto kNames = variant_names();
  return std::unexpected(record::Error::unknown_variant(name, kNames));
}

record::Result<void> ErrorCodeVariant::read(record::Source& s, ErrorCode& out) const {
  auto* typed_source = dynamic_cast<typed::TypedSource*>(&s);
  const auto head =
      VELMARIN_TRY(typed_source ? typed_source->begin_enum_as("enum ErrorCode") : s.begin_enum());
  out = VELMARIN_TRY(error_code_from_variant(head.name));
  if (head.has_body) VELMARIN_TRY(s.read_unit());
  return s.end_enum(head.has_body);
}

record::WriteResult ErrorCodeVariant::write(record::Writer& w, ErrorCode code) const {
  w.string(variant_name(code));
  return {};
}

}  // namespace velmarin::plugin
