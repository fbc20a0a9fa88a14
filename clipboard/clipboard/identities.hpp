#pragma once

// Every identity derived from content, byte for byte: BLAKE3 (32 bytes) written as 64
// lower-case hex digits. Ids cross devices and are stored, so the inputs and their order are
// part of the data format.

#include <expected>
#include <string>
#include <string_view>

#include "base/io_error.hpp"
#include "clipboard/clipboard/model.hpp"
#include "clipboard/clipboard/source_app.hpp"

namespace velmarin::clipboard {

inline constexpr std::string_view kLocalRefPrefix = "local-ref:v1:";

std::string blake3_hex(std::string_view text);

// The hash of an entry's bytes. An on-disk entry whose file cannot be read stands for its
// reference's id instead; this never fails.
std::string entry_hash(const ClipDataStorage& storage);
// What stands for an entry's bytes in ids and comparisons: a file's id, a data entry's hash.
std::string entry_key(const ClipEntry& entry);
// The id of a whole content; marker entries ("app.velmarin.content.id") do not count.
std::string content_id(const ClipContent& content);

// A file's fingerprint from its name, size and at most three samples of its bytes; a folder's
// from its name, size and number of entries.
std::expected<std::string, base::IoError> file_hash(const std::string& path);
// "local-ref:v1:" and the key-derived hash of the absolute path, for a file that cannot be read.
std::string local_reference_id(const std::string& path);

std::string sms_sender_id(std::string_view phone_number);
std::string email_sender_id(std::string_view address);

ClipMacOSApp macos_app_identifier(std::string name, std::string bundle_id);
ClipWindowsApp windows_app_identifier(std::string product_name, std::string company_name,
                                      std::optional<std::string> file_description);
ClipLinuxApp linux_app_identifier(std::string name, std::string app_id);
ClipAndroidApp android_app_identifier(std::string name, std::string package_name);
ClipIosApp ios_app_identifier(std::string name, std::string bundle_id);

// The trimmed name with its spaces as "-", "@" and the first six characters of the id.
std::string device_display_name(std::string_view id, std::string_view name);

// How alike two contents are, 0 to 1: common items over all items, order ignored.
float content_similarity(const ClipContent& a, const ClipContent& b);

}  // namespace velmarin::clipboard
