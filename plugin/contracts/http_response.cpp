#include "plugin/contracts/http_response.hpp"

#include "base/record/record.hpp"

namespace velmarin::plugin::contracts {

std::expected<nlohmann::json, Failure> HttpResponse::json() const {
  const auto* bytes = std::get_if<InlineBytes>(&body);
  if (!bytes) {
    return std::unexpected(Failure(ErrorCode::InvalidInput,
                                   "http response body is blob-backed; read via blob API first"));
  }
  if (bytes->empty()) return nlohmann::json(nullptr);
  const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  // The text reader refuses the 128th level of nesting and anything but blanks after the value.
  auto content = record::read_text<record::Content>(text);
  if (!content) {
    return std::unexpected(
        Failure(ErrorCode::DeserializationFailed,
                "decode http json response body: " + content.error().to_string()));
  }
  return record::to_json(*content);
}

}  // namespace velmarin::plugin::contracts
