#pragma once

// The data parts the host's built-in functions take and give: links, paths, HTML and images
// read out of a part in every form a caller is likely to send (plain text, a JSON string, a JSON
// array, or a JSON object naming the value), and new parts made of text, HTML or an image, each
// with the next process-wide "p-" id.

#include <expected>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "plugin/core/failure.hpp"
#include "plugin/core/payload.hpp"

namespace velmarin::plugin {

// An id, typed data and metadata (empty for the parts made here).
using DataPart = PayloadItem;

struct Image {
  std::string uti;
  InlineBytes bytes;
};

namespace payload {

DataPart from_typed_data(TypedData data);

// The inline bytes as one JSON value.
std::expected<nlohmann::json, Failure> json_value(const TypedData& data);

// A non-empty trimmed text: the member `field` of a JSON object, a JSON string, or the text.
std::expected<std::string, Failure> text_field(const DataPart& part, std::string_view field);
std::expected<std::vector<std::string>, Failure> file_paths(DataPart part);
std::expected<std::vector<std::string>, Failure> file_paths_from_array(const nlohmann::json& items);
std::expected<std::vector<std::string>, Failure> file_paths_from_lines(std::string_view text);
// The lines, trimmed, blank ones left out ("\r\n" ends a line like "\n").
std::vector<std::string> text_lines(std::string_view text);
std::expected<std::string, Failure> html_input(DataPart part);
std::expected<Image, Failure> image_input(DataPart part);

DataPart text_part(InlineBytes text);
DataPart html_part(InlineBytes html);
DataPart image_part(Image image);

// {"type": "string", "contentEncoding": "base64"}.
nlohmann::json base64_bytes_schema();

}  // namespace payload
}  // namespace velmarin::plugin
