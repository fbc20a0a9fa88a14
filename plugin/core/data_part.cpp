#include "plugin/core/data_part.hpp"

#include <fmt/format.h>

#include "plugin/core/text_classes.hpp"
#include "plugin/core/uti.hpp"

namespace velmarin::plugin::payload {
namespace {

using Json = nlohmann::json;

Failure refused(std::string message) {
  return Failure(ErrorCode::InvalidInput, std::move(message));
}

std::string trimmed(std::string_view text) { return std::string(text::trim_blanks(text)); }

std::expected<std::string, Failure> non_empty(std::string_view text, std::string_view field) {
  std::string t = trimmed(text);
  if (t.empty()) {
    return std::unexpected(
        refused(fmt::format("input field '{}' must be a non-empty string", field)));
  }
  return t;
}

DataPart part_of(std::string uti, InlineBytes bytes) {
  return DataPart{next_part_id(), TypedData{std::move(uti), std::move(bytes)}, {}};
}

}  // namespace

DataPart from_typed_data(TypedData data) { return DataPart{next_part_id(), std::move(data), {}}; }

std::expected<Json, Failure> json_value(const TypedData& data) { return data.to_json(); }

std::expected<std::string, Failure> text_field(const DataPart& part, std::string_view field) {
  if (auto json = json_value(part.data)) {
    if (json->is_object()) {
      const auto member = json->find(std::string(field));
      if (member != json->end() && member->is_string())
        return non_empty(member->get_ref<const std::string&>(), field);
    } else if (json->is_string()) {
      return non_empty(json->get_ref<const std::string&>(), field);
    }
  }
  auto text = as_text(part.data);
  if (!text) return std::unexpected(std::move(text.error()));
  return non_empty(*text, field);
}

std::expected<std::vector<std::string>, Failure> file_paths(DataPart part) {
  if (auto json = json_value(part.data)) {
    if (json->is_string()) return file_paths_from_lines(json->get_ref<const std::string&>());
    if (json->is_array()) return file_paths_from_array(*json);
    if (json->is_object()) {
      if (const auto paths = json->find("paths"); paths != json->end() && paths->is_array()) {
        return file_paths_from_array(*paths);
      }
      if (const auto path = json->find("path"); path != json->end() && path->is_string()) {
        auto one = non_empty(path->get_ref<const std::string&>(), "path");
        if (!one) return std::unexpected(std::move(one.error()));
        return std::vector<std::string>{std::move(*one)};
      }
    }
  }
  auto text = as_text(part.data);
  if (!text) return std::unexpected(std::move(text.error()));
  return file_paths_from_lines(*text);
}

std::expected<std::vector<std::string>, Failure> file_paths_from_array(const Json& items) {
  std::vector<std::string> out;
  for (const auto& item : items) {
    if (!item.is_string()) return std::unexpected(refused("paths entries must be strings"));
    auto path = non_empty(item.get_ref<const std::string&>(), "paths");
    if (!path) return std::unexpected(std::move(path.error()));
    out.push_back(std::move(*path));
  }
  if (out.empty())
    return std::unexpected(refused("paths must contain at least one non-empty file path"));
  return out;
}

std::vector<std::string> text_lines(std::string_view text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < text.size()) {
    auto end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (auto t = trimmed(line); !t.empty()) out.push_back(std::move(t));
    start = end + 1;
  }
  return out;
}

std::expected<std::vector<std::string>, Failure> file_paths_from_lines(std::string_view text) {
  auto lines = text_lines(text);
  if (lines.empty()) {
    return std::unexpected(refused("expected one or more file paths (text lines or JSON array)"));
  }
  return lines;
}

std::expected<std::string, Failure> html_input(DataPart part) {
  if (!uti::conforms_to(part.data.uti, "public.html")) {
    return std::unexpected(
        refused(fmt::format("expected HTML payload, got UTI '{}'", part.data.uti)));
  }
  return into_text(std::move(part.data));
}

std::expected<Image, Failure> image_input(DataPart part) {
  std::string type = part.data.uti;
  auto bytes = image_bytes(part.data);
  if (!bytes) return std::unexpected(std::move(bytes.error()));
  return Image{std::move(type), **bytes};
}

DataPart text_part(InlineBytes text) { return part_of("public.utf8-plain-text", std::move(text)); }
DataPart html_part(InlineBytes html) { return part_of("public.html", std::move(html)); }
DataPart image_part(Image image) { return part_of(std::move(image.uti), std::move(image.bytes)); }

Json base64_bytes_schema() { return {{"type", "string"}, {"contentEncoding", "base64"}}; }

}  // namespace velmarin::plugin::payload
