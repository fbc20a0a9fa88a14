#pragma once

// The record toolkit: how the system's records are read from JSON and written back, with the
// exact failure texts. A record declares its form once, next to its definition; the same
// declaration reads from all three input paths and writes compact or pretty text.
//
// Worked example
// --------------
//
//   namespace velmarin::settings {
//
//   enum class LinkCommand { QuickInput, QuickAction, Settings, Install, Unknown };
//
//   constexpr auto json_form(record::tag<LinkCommand>) {
//     using namespace record;
//     return unit_enum<LinkCommand>("LinkCommand",
//         unit(LinkCommand::QuickInput, "quick_input"),
//         unit(LinkCommand::QuickAction, "quick_action"),
//         unit(LinkCommand::Settings, "settings"),
//         unit(LinkCommand::Install, "install"),
//         unit(LinkCommand::Unknown, "unknown"));
//   }
//
//   struct LinkRecord {
//     std::uint64_t at_ms = 0;
//     LinkCommand command{};
//     LinkResult result{};
//     std::optional<std::string> sender;      // absent or null: none; written as null
//   };
//
//   constexpr auto json_form(record::tag<LinkRecord>) {
//     using namespace record;
//     return record_form<LinkRecord>("LinkRecord",
//         field("at_ms", &LinkRecord::at_ms),
//         field("command", &LinkRecord::command),
//         field("result", &LinkRecord::result),
//         field("sender", &LinkRecord::sender));
//   }
//
//   }  // namespace velmarin::settings
//
//   auto a = record::read_text<LinkRecord>(file_text);      // JSON text (streamed)
//   auto b = record::read_value<LinkRecord>(std::move(arg)); // command argument (value tree)
//   auto c = record::read_buffered<LinkRecord>(content);     // buffered value
//   if (!a) log(a.error().to_string());  // "missing field `result` at line 1 column 32"
//   std::string text = record::write_text(*a).value();      // {"at_ms":17,...,"sender":null}
//
// Field options (field.hpp): or_default(), defaults_to(v), skip_if_absent(), skip_if_empty(),
// skip_if(pred), lenient(fallback), with(codec) (e.g. with(Usize{}) for a count whose messages
// name "usize"). Record options (record_form.hpp):
// object_only(), refuse_unknown(). Enums (enum_form.hpp, tagged_form.hpp): unit_enum,
// external_enum, internal_enum, adjacent_enum, untagged_enum, Maybe<T>; case options reads(...),
// refuse_unknown(), object_only(), ignores_rest(). Own value shapes:
// specialise Codec<T> (codec.hpp) on top of a Source (source.hpp).
//
// Messages, as readers produce them:
//   missing field `x`                      duplicate field `x`
//   unknown field `x`, expected `a` or `b` unknown variant `x`, expected one of `a`, `b`, `c`
//   invalid type: integer `5`, expected a string
//   invalid value: integer `300`, expected u8
//   invalid length 2, expected struct ClipFileRef with 4 elements
//   data did not match any variant of untagged enum X
// and on the text path the suffix " at line {} column {}".
//
// Two forms the conventions leave open are fixed here (the tests record them):
// - the number inside "floating point `...`" is the writer's float text (number_text.hpp):
//   shortest round-trip digits, "100.0", "1e21", "1.5e-7", "-0.0", "NaN", "inf";
// - the text inside `string "..."` is quoted as every diagnostic text is (base/debug_form.hpp):
//   \" and \\, tab, carriage return, line feed and NUL as \t \r \n \0, other characters
//   below U+0020 and U+007F as \u{hex} (lower case, no padding), everything else as UTF-8.

#include "base/record/codec.hpp"
#include "base/record/content.hpp"
#include "base/record/enum_form.hpp"
#include "base/record/error.hpp"
#include "base/record/field.hpp"
#include "base/record/form.hpp"
#include "base/record/io.hpp"
#include "base/record/record_form.hpp"
#include "base/record/source.hpp"
#include "base/record/tagged_form.hpp"
#include "base/record/writer.hpp"
