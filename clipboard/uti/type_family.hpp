#pragma once

// Every type belongs to a family and has an accent colour: the most specific row of the family
// table, and of the colour list (family colours, then the document brand colours), that the
// type is or conforms to.

#include <cstdint>

#include "base/enum_names.hpp"
#include "clipboard/color/color.hpp"
#include "clipboard/uti/uti.hpp"

namespace velmarin::clipboard {

VELMARIN_ENUM(TypeFamily, std::uint8_t, fallback, folder, package, document, spreadsheet, presentation,
              pdf, archive, image, video, audio, source_code, structured_data, font, executable, database,
              model3d, link, security);

// `record` is one of the table's records (as lookup_uti answers them).
TypeFamily type_family(const UtiRecord& record);
color::Rgb type_accent_color(const UtiRecord& record);
// For an id the table does not know: fallback and the default colour.
TypeFamily type_family_of(std::string_view type_id);
color::Rgb type_accent_color_of(std::string_view type_id);

}  // namespace velmarin::clipboard
