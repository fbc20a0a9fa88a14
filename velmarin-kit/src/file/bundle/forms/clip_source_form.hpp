#pragma once

// The bundle form of a clip source, as written into a clip summary and read back from one.
// Unlike the "clips.db" column form (db/statements/clip_source_forms.hpp) every info record
// carries its "identifier", each application sits under its platform's tag with "info" and
// "icon", and every optional member is written as null:
//
//   {"app":{"windows":{"info":{"product_name":"Editor","company_name":"Maker",
//    "file_description":null,"identifier":"x"},"icon":null}},"site":null,"device":null,
//    "sender":null}
//
// Senders, paths and the icon's storage are read through their compatibility readers: the
// current single-key form first, then the older one whose content sits under "inner".

#include <optional>
#include <string>
#include <string_view>

#include "base/record/record.hpp"
#include "clipboard/clipboard/model.hpp"
#include "velmarin-kit/src/db/statements/clip_source.hpp"

namespace velmarin::kit::file::bundle::forms {

record::Result<db::ClipSource> deserialize_clip_source(std::string_view text);
record::Result<std::string> serialize_clip_source(const db::ClipSource& source);
record::WriteResult write_clip_source(record::Writer& w, const db::ClipSource& source);

// Each reads one value at the source's position; null is absent.
record::Result<void> read_clip_source(record::Source& s, db::ClipSource& out);
record::Result<void> deserialize_optional_clip_sender(record::Source& s,
                                                      std::optional<db::ClipSender>& out);

// Reading fails with "data did not match any variant of untagged enum OsPathCompat".
record::Result<clipboard::OsPath> deserialize_os_path_compat(std::string_view text);
record::Result<void> read_os_path_compat(record::Source& s, clipboard::OsPath& out);

// A file kind: "file", "File" or {"file":null}; anything else fails.
record::Result<clipboard::ClipFileType> deserialize_file_type(std::string_view text);
record::Result<clipboard::ClipFileType> deserialize_file_type_value(const record::Content& value);

// The icon's storage: "in_memory"/"InMemory" or "on_disk"/"OnDisk", current or older form;
// otherwise "data did not match any variant of untagged enum ClipDataStorageCompat".
record::Result<void> read_data_storage_compat(record::Source& s,
                                              std::optional<clipboard::ClipDataStorage>& out);
record::Result<std::optional<clipboard::ClipDataStorage>> deserialize_optional_data_storage(
    std::string_view text);

}  // namespace velmarin::kit::file::bundle::forms
