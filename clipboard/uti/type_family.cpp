#include "clipboard/uti/type_family.hpp"

#include <string_view>
#include <utility>
#include <vector>

namespace velmarin::clipboard {
namespace {

using F = TypeFamily;

struct FamilyRow {
  std::string_view id;
  F family;
};

// In this order: the order decides between candidates that are not more specific.
constexpr FamilyRow kFamilies[] = {
    {"com.adobe.pdf", F::pdf}, {"com.adobe.xfdf", F::pdf}, {"com.adobe.fdf", F::pdf},
    {"public.spreadsheet", F::spreadsheet},
    {"public.presentation", F::presentation},
    {"org.openxmlformats.wordprocessingml.document", F::document},
    {"org.openxmlformats.wordprocessingml.document.macroenabled", F::document},
    {"org.openxmlformats.wordprocessingml.template", F::document},
    {"org.openxmlformats.wordprocessingml.template.macroenabled", F::document},
    {"com.microsoft.word.doc", F::document}, {"com.microsoft.word.dot", F::document},
    {"com.microsoft.word.wordml", F::document}, {"org.oasis-open.opendocument.text", F::document},
    {"org.oasis-open.opendocument.text-template", F::document},
    {"org.oasis-open.opendocument.text-master", F::document},
    {"org.oasis-open.opendocument.text-web", F::document}, {"org.openoffice.text", F::document},
    {"org.openoffice.text-template", F::document}, {"org.openoffice.text-master", F::document},
    {"com.apple.iWork.Pages.pages", F::document}, {"com.apple.iWork.Pages.pages-tef", F::document},
    {"com.apple.iWork.Pages.sffpages", F::document}, {"com.apple.iWork.Pages.template", F::document},
    {"com.apple.iWork.Pages.sfftemplate", F::document}, {"org.idpf.epub-container", F::document},
    {"public.ofd", F::document}, {"com.apple.webarchive", F::document},
    {"com.adobe.postscript", F::document}, {"com.adobe.encapsulated-postscript", F::document},
    {"org.openoffice.formula", F::document}, {"org.oasis-open.opendocument.formula", F::document},
    {"org.oasis-open.opendocument.formula-template", F::document},
    {"com.apple.help-document", F::document}, {"com.apple.flat-rtfd", F::document},
    {"com.apple.txn.text-multimedia-data", F::document}, {"com.kingsoft.wps.writer", F::document},
    {"net.cnki.caj", F::document}, {"net.xmind.xmind", F::document}, {"com.hancom.hwp", F::document},
    {"com.amazon.mobi-ebook", F::document}, {"com.amazon.kindle-ebook", F::document},
    {"org.fictionbook.fb2", F::document}, {"org.djvu.djvu", F::document},
    {"com.comicbook.cbz", F::document}, {"com.comicbook.cbr", F::document},
    {"public.image", F::image}, {"gov.nih.nifti-1", F::image},
    {"com.bohemiancoding.sketch.drawing", F::image}, {"com.figma.document", F::image},
    {"com.adobe.xd", F::image}, {"com.procreate.procreate", F::image},
    {"com.seriflabs.affinity-designer", F::image}, {"com.seriflabs.affinity-photo", F::image},
    {"org.krita.kra", F::image}, {"com.corel.cdr", F::image}, {"org.openoffice.graphics", F::image},
    {"org.openoffice.graphics-template", F::image}, {"org.oasis-open.opendocument.graphics", F::image},
    {"org.oasis-open.opendocument.graphics-template", F::image},
    {"public.3d-content", F::model3d}, {"com.apple.reality", F::model3d}, {"com.apple.arobject", F::model3d},
    {"com.apple.arkit.referenceobject", F::model3d}, {"com.apple.arkit.referenceaccessory", F::model3d},
    {"com.autodesk.dwg", F::model3d}, {"com.autodesk.dxf", F::model3d}, {"com.sketchup.skp", F::model3d},
    {"org.iso.step", F::model3d},
    {"public.audio", F::audio}, {"public.playlist", F::audio}, {"com.apple.garageband.project", F::audio},
    {"public.movie", F::video}, {"public.audiovisual-content", F::video},
    {"org.aafassociation.advanced-authoring-format", F::video},
    {"public.archive", F::archive},
    {"public.source-code", F::source_code}, {"public.html", F::source_code}, {"public.css", F::source_code},
    {"public.patch-file", F::source_code}, {"public.log", F::source_code},
    {"public.json", F::structured_data}, {"public.ndjson", F::structured_data},
    {"public.yaml", F::structured_data}, {"public.xml", F::structured_data},
    {"public.delimited-values-text", F::structured_data}, {"com.apple.property-list", F::structured_data},
    {"org.toml.toml", F::structured_data}, {"com.microsoft.ini", F::structured_data},
    {"public.configuration-text", F::structured_data}, {"org.apache.parquet", F::structured_data},
    {"org.oasis-open.opendocument.chart", F::structured_data},
    {"org.oasis-open.opendocument.chart-template", F::structured_data},
    {"public.font", F::font},
    {"public.database", F::database},
    {"public.x509-certificate", F::security}, {"com.rsa.pkcs-12", F::security},
    {"com.apple.mobileconfig", F::security}, {"com.apple.provisionprofile", F::security},
    {"com.apple.configprofile", F::security}, {"com.apple.mobileprovision", F::security},
    {"com.adobe.edn", F::security}, {"com.adobe.etd", F::security},
    {"public.url", F::link}, {"public.stored-url", F::link},
    {"public.executable", F::executable},
    {"com.apple.package", F::package}, {"com.apple.pkpass-data", F::package},
    {"com.apple.pkpasses-data", F::package}, {"com.apple.watchface", F::package},
    {"public.directory", F::folder},
    {"public.text", F::document},
};
static_assert(std::size(kFamilies) == 111);

constexpr color::Rgb kFamilyColors[] = {
    {0x66, 0x70, 0x85}, {0xB2, 0x7D, 0x34}, {0x8D, 0x66, 0x3F}, {0x39, 0x67, 0xAC}, {0x31, 0x81, 0x53},
    {0xA6, 0x57, 0x30}, {0xB6, 0x35, 0x35}, {0x8D, 0x6D, 0x35}, {0x68, 0x43, 0xB1}, {0x9C, 0x40, 0x85},
    {0x34, 0x7F, 0x78}, {0x56, 0x62, 0x73}, {0x38, 0x75, 0x94}, {0x49, 0x52, 0xAB}, {0x8D, 0x3F, 0x4C},
    {0x37, 0x74, 0x81}, {0x88, 0x48, 0xA8}, {0x3C, 0x6E, 0x9F}, {0x86, 0x70, 0x3C}};

struct BrandGroup {
  color::Rgb color;
  std::vector<std::string_view> ids;
};

const std::vector<BrandGroup>& brand_groups() {
  static const std::vector<BrandGroup> groups{
      {{0x18, 0x5A, 0xBD},
       {"com.microsoft.word.wordml", "org.openxmlformats.wordprocessingml.document",
        "org.openxmlformats.wordprocessingml.document.macroenabled", "org.openxmlformats.wordprocessingml.template",
        "org.openxmlformats.wordprocessingml.template.macroenabled", "com.microsoft.word.doc",
        "com.microsoft.word.dot"}},
      {{0x10, 0x7C, 0x41},
       {"org.openxmlformats.spreadsheetml.sheet", "org.openxmlformats.spreadsheetml.sheet.macroenabled",
        "com.microsoft.excel.sheet.binary.macroenabled", "org.openxmlformats.spreadsheetml.template",
        "org.openxmlformats.spreadsheetml.template.macroenabled", "com.microsoft.excel.xls",
        "com.microsoft.excel.xlt", "com.microsoft.excel.xlw", "com.microsoft.excel.xla"}},
      {{0xC4, 0x3E, 0x1C},
       {"org.openxmlformats.presentationml.presentation", "org.openxmlformats.presentationml.presentation.macroenabled",
        "org.openxmlformats.presentationml.slideshow", "org.openxmlformats.presentationml.slideshow.macroenabled",
        "org.openxmlformats.presentationml.template", "org.openxmlformats.presentationml.template.macroenabled",
        "com.microsoft.powerpoint.ppt", "com.microsoft.powerpoint.pot", "com.microsoft.powerpoint.pps"}},
      {{0x3B, 0x6F, 0xAE}, {"com.adobe.photoshop-image", "com.adobe.photoshop-large-image"}},
      {{0xA9, 0x61, 0x2C}, {"com.adobe.illustrator.ai-image"}},
      {{0xA8, 0x57, 0x2C},
       {"com.apple.iWork.Pages.pages", "com.apple.iWork.Pages.pages-tef", "com.apple.iWork.Pages.sffpages",
        "com.apple.iWork.Pages.template", "com.apple.iWork.Pages.sfftemplate"}},
      {{0x3B, 0x80, 0x53},
       {"com.apple.iWork.Numbers.numbers", "com.apple.iWork.Numbers.numbers-tef", "com.apple.iWork.Numbers.sffnumbers",
        "com.apple.iWork.Numbers.template", "com.apple.iWork.Numbers.sfftemplate"}},
      {{0x3D, 0x6F, 0xA3},
       {"com.apple.keynote.key", "com.apple.keynote.kth", "com.apple.iWork.Keynote.key", "com.apple.iWork.Keynote.key-tef",
        "com.apple.iWork.Keynote.sffkey", "com.apple.iWork.Keynote.kth", "com.apple.iWork.Keynote.sffkth"}},
  };
  return groups;
}

template <class V>
using Pairs = std::vector<std::pair<const UtiRecord*, V>>;

// Built once, on first use, even when several threads ask together.
const Pairs<TypeFamily>& family_list() {
  static const Pairs<TypeFamily> list = [] {
    Pairs<TypeFamily> out;
    for (const auto& row : kFamilies) {
      if (const auto* r = lookup_uti(row.id)) out.emplace_back(r, row.family);
    }
    return out;
  }();
  return list;
}

const Pairs<color::Rgb>& color_list() {
  static const Pairs<color::Rgb> list = [] {
    Pairs<color::Rgb> out;
    auto set = [&](const UtiRecord* r, color::Rgb c) {
      for (auto& [record, colour] : out) {
        if (record == r) {
          colour = c;
          return;
        }
      }
      out.emplace_back(r, c);
    };
    for (const auto& row : kFamilies) {
      if (const auto* r = lookup_uti(row.id)) set(r, kFamilyColors[static_cast<int>(row.family)]);
    }
    for (const auto& group : brand_groups()) {
      for (auto id : group.ids) {
        if (const auto* r = lookup_uti(id)) set(r, group.color);
      }
    }
    return out;
  }();
  return list;
}

template <class V>
std::optional<V> most_specific(const UtiRecord& record, const Pairs<V>& list) {
  for (const auto& [r, v] : list) {
    if (r->identifier == record.identifier) return v;
  }
  const std::pair<const UtiRecord*, V>* best = nullptr;
  for (const auto& pair : list) {
    if (!conforms_to(record, *pair.first)) continue;
    if (!best || (conforms_to(*pair.first, *best->first) && !conforms_to(*best->first, *pair.first))) best = &pair;
  }
  if (!best) return std::nullopt;
  return best->second;
}

constexpr color::Rgb kDefaultColor{0x66, 0x70, 0x85};

// Every record's answer, worked out once: lookups then cost an index.
struct Answers {
  std::vector<TypeFamily> families;
  std::vector<color::Rgb> colors;
};

const Answers& answers() {
  static const Answers all = [] {
    Answers a;
    for (const auto& record : uti_records()) {
      a.families.push_back(most_specific(record, family_list()).value_or(TypeFamily::fallback));
      a.colors.push_back(most_specific(record, color_list()).value_or(kDefaultColor));
    }
    return a;
  }();
  return all;
}

}  // namespace

TypeFamily type_family(const UtiRecord& record) {
  return answers().families[static_cast<std::size_t>(&record - uti_records().data())];
}

color::Rgb type_accent_color(const UtiRecord& record) {
  return answers().colors[static_cast<std::size_t>(&record - uti_records().data())];
}

TypeFamily type_family_of(std::string_view type_id) {
  const auto* r = lookup_uti(type_id);
  return r ? type_family(*r) : TypeFamily::fallback;
}

color::Rgb type_accent_color_of(std::string_view type_id) {
  const auto* r = lookup_uti(type_id);
  return r ? type_accent_color(*r) : kDefaultColor;
}

}  // namespace velmarin::clipboard
