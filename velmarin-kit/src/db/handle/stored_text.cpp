#include "velmarin-kit/src/db/handle/stored_text.hpp"

#include <fmt/format.h>

#include <utility>
#include <variant>

#include "base/utf8.hpp"
#include "velmarin-kit/src/db/handle/clip_database_records.hpp"
#include "velmarin-kit/src/docs/clip_doc.hpp"

namespace velmarin::kit::db {

TextCheck& TextCheck::text(std::string_view field, const std::string& value) {
  if (!bad_field_ && !base::is_valid_utf8(value)) bad_field_ = std::string(field);
  return *this;
}

TextCheck& TextCheck::text(std::string_view field, const std::optional<std::string>& value) {
  return value ? text(field, *value) : *this;
}

TextCheck& TextCheck::texts(std::string_view field, std::span<const std::string> values) {
  for (const std::string& value : values) text(field, value);
  return *this;
}

TextCheck& TextCheck::device(const ClipDevice& d) {
  return text("device.id", d.id)
      .text("device.type", d.type)
      .text("device.name", d.name)
      .text("device.model", d.model)
      .text("device.os", d.os);
}

TextCheck& TextCheck::app(const ClipApp& a) {
  std::visit(
      [this](const auto& platform) {
        using T = std::decay_t<decltype(platform)>;
        text("app.identifier", platform.identifier);
        if constexpr (std::is_same_v<T, ClipMacOSApp> || std::is_same_v<T, ClipIOSApp>) {
          text("app.name", platform.name).text("app.bundle_id", platform.bundle_id);
        } else if constexpr (std::is_same_v<T, ClipWindowsApp>) {
          text("app.product_name", platform.product_name)
              .text("app.company_name", platform.company_name)
              .text("app.file_description", platform.file_description);
        } else if constexpr (std::is_same_v<T, ClipLinuxApp>) {
          text("app.name", platform.name).text("app.app_id", platform.app_id);
        } else {
          static_assert(std::is_same_v<T, ClipAndroidApp>);
          text("app.name", platform.name).text("app.package_name", platform.package_name);
        }
      },
      a);
  return *this;
}

TextCheck& TextCheck::sender(const ClipSender& s) {
  if (const auto* sms = std::get_if<ClipSmsSender>(&s)) return text("sender.phone", sms->phone);
  return text("sender.email", std::get<ClipEmailSender>(s).email);
}

std::optional<ClipDbError> TextCheck::failure() const {
  if (!bad_field_) return std::nullopt;
  database::QueryError e;
  e.kind = database::QueryError::Kind::QueryBuild;
  e.message = fmt::format("the {}'s {} is not valid UTF-8", record_, *bad_field_);
  return ClipDbError::query(std::move(e));
}

std::optional<ClipDbError> refuse_non_utf8(const ClipRows& rows) {
  TextCheck check("clip");
  check.text("id", rows.row.id)
      .text("item_ids", rows.row.item_ids)
      .text("source_language", rows.row.source_language)
      .text("entry_id", rows.entry_id)
      .text("preview_type", rows.preview_type)
      .text("source_ids.app", rows.source_ids.app)
      .text("source_ids.site", rows.source_ids.site)
      .text("source_ids.device", rows.source_ids.device)
      .text("source_ids.sender", rows.source_ids.sender);
  if (rows.app) check.app(*rows.app);
  if (rows.site) check.text("site.url", rows.site->url);
  if (rows.device) check.device(*rows.device);
  if (rows.sender) check.sender(*rows.sender);
  return check.failure();
}

std::optional<ClipDbError> refuse_non_utf8(const docs::ClipDoc& doc, const ClipDevice& device,
                                           const std::optional<std::string>& source_device_id) {
  TextCheck check("document");
  check.text("id", doc.id)
      .text("title", doc.title)
      .text("current_snapshot_id", doc.current_snapshot_id)
      .text("local_device_id", doc.local_device_id)
      .text("source_device_id", source_device_id)
      .device(device);
  for (const docs::ClipDocSnapshot& snapshot : doc.snapshots) {
    check.text("snapshots.bundle_id", snapshot.bundle_id);
  }
  return check.failure();
}

std::optional<ClipDbError> refuse_non_utf8(const TemplateRow& row, const ClipDevice& device) {
  return TextCheck("template")
      .text("id", row.id)
      .text("name", row.name)
      .text("description", row.description)
      .text("category", row.category)
      .text("tags", row.tags)
      .text("device_id", row.device_id)
      .device(device)
      .failure();
}

std::optional<ClipDbError> refuse_non_utf8_ids(std::string_view record,
                                               std::span<const std::string> ids) {
  return TextCheck(record).texts("id", ids).failure();
}

}  // namespace velmarin::kit::db
