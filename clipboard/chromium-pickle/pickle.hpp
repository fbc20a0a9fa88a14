#pragma once

// The Chromium web custom-data pickle: pairs of UTF-16 strings (a custom type and its data)
// behind a payload-size header, read into a map from type to data.

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

namespace velmarin::chromium_pickle {

enum class PickleError { TooShort, BadPayloadSize, PayloadTooShort, OutOfBounds, InvalidUtf16 };

std::string_view to_string(PickleError e);

// A later pair with the same type replaces the earlier data; nothing is kept on an error.
std::expected<std::unordered_map<std::string, std::string>, PickleError> read_custom_data(
    std::span<const std::uint8_t> buffer);

}  // namespace velmarin::chromium_pickle
